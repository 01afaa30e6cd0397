// The help window "HHelp": the one-line instructions, shown modally while the
// game is paused. Its button closes it and lets the game run on.
#pragma once

#include <QDialog>

#include <functional>

class QPaintEvent;

namespace ui {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  HelpWindow(std::function<void()> enableFrameTimer, QWidget* parent = nullptr);

  // Any other way of closing the window resumes the game as the button does.
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Help_Click();

  std::function<void()> enableFrameTimer_;
  bool clicked_ = false;
};

}  // namespace ui
