// Where top-level windows first appear.
#pragma once

class QWidget;

namespace desktop {

// Places a top-level window so that its whole frame, title bar and borders
// included, is centred on its screen. Before the window is first shown its
// frame is not known yet: it is centred by what is known then, and once more
// as soon as the window manager has framed it.
void centreOnScreen(QWidget* window);

}  // namespace desktop
