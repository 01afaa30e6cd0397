// Where a pad's key goes. During play, to the main window's key handlers,
// exactly as a keyboard key goes, and Back to the help menu item. Over a window with buttons (the title,
// help and result windows, a message box; one window modal over the game
// takes every key, however it was shown) the south button or Start presses
// the focused button and the shoulder buttons move the focus between the
// buttons. A held key stays with the place it was pressed in: its repeats
// never press a button in a window that opened meanwhile, and its release
// reaches the game it was pressed in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "input/controllers.h"
#include "input/pad_keys.h"
#include "ui/main_window.h"

class QWidget;

namespace app {

class Router {
 public:
  // `main` is the session's main window, empty until play first starts.
  explicit Router(const std::unique_ptr<ui::MainWindow>& main);

  // Where the controllers send their keys.
  input::Controllers::Sink sink() {
    return [this](const input::KeyEvent& event) { deliver(event); };
  }
  void deliver(const input::KeyEvent& event);

  // Presses the window's focused button, or its default button when the
  // focus is elsewhere (as Enter would). False when there is none.
  static bool pressFocusedButton(QWidget* window);
  // Moves the focus `step` buttons on in the tab order, round the end; a
  // window with fewer than two buttons keeps its focus.
  static bool moveButtonFocus(QWidget* window, int step);

 private:
  enum class Place { None, Game, Window };
  struct Target {
    Place place = Place::None;
    QWidget* window = nullptr;
  };
  Target target() const;

  const std::unique_ptr<ui::MainWindow>& main_;
  std::array<Place, input::kKeys> pressedIn_{};
};

}  // namespace app
