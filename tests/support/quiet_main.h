// A main window for the tests that drive it from outside: the stand-in
// pictures, services that do nothing, a high score of 0 and the frame timer
// off, so that the hero stays where the test puts it.
#pragma once

#include <memory>

#include "test_pictures.h"
#include "ui/main_window.h"

namespace test {

inline ui::MainWindowServices quietServices() {
  ui::MainWindowServices s;
  s.sound = [](const std::string&, unsigned) {};
  s.music = [](std::string_view) {};
  s.readHiscore = [] { return std::int16_t(0); };
  s.showResult = s.showHelp = s.showVersion = [](QWidget*) {};
  return s;
}

inline std::unique_ptr<ui::MainWindow> makeQuietMain(gfx::SpriteSheet& sheet) {
  auto w = std::make_unique<ui::MainWindow>(sheet, quietServices());
  w->setFrameTimerEnabled(false);
  return w;
}

struct QuietMain {
  gfx::SpriteSheet sheet{standInPicture};
  std::unique_ptr<ui::MainWindow> w = makeQuietMain(sheet);

  game::GameState& v() { return w->game().v; }
};

}  // namespace test
