// Where top-level windows first appear.
#pragma once

class QWidget;

namespace ui {

// Places a top-level window so that its frame is centred on its screen.
void centreOnScreen(QWidget* window);

}  // namespace ui
