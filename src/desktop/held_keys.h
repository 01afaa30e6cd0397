// Keys already down when a window opens or gets the keyboard: they do
// nothing in that window, neither their automatic repeats nor their release,
// until they are let go and pressed again there. An arrow held as the game
// ends must not move the result window's focus, nor Enter held from another
// window press its button.
#pragma once

class QWidget;

namespace desktop {

// Applies the rule to `window` (a top-level window) for its whole life.
void ignoreKeysHeldBefore(QWidget* window);

}  // namespace desktop
