// Whether the X display that DISPLAY names can be opened, asked before Qt
// starts (Qt aborts on one it cannot open).
#pragma once

namespace desktop {

// True where there is no X11 support to ask with.
bool displayOpens();

}  // namespace desktop
