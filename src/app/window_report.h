// The windows' part of the event report (desktop/report.h): each window of
// ours shown or hidden, minimised or back, and each key press that reaches
// one. Installed only when the report was asked for.
#pragma once

namespace app {

void reportWindows();

}  // namespace app
