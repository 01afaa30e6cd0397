// The help window "HHelp": the one-line instructions, shown modally while the
// game is paused. Its button closes it and lets the game run on.
#pragma once

#include <functional>

#include "ui/framed_window.h"

namespace ui {

class HelpWindow : public FramedWindow {
  Q_OBJECT

 public:
  HelpWindow(std::function<void()> enableFrameTimer, QWidget* parent = nullptr);

  // Any other way of closing the window resumes the game as the button does.
  void reject() override;

 private:
  void Help_Click();

  std::function<void()> enableFrameTimer_;
  bool clicked_ = false;
};

}  // namespace ui
