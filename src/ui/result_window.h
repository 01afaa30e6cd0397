// The result window "frmend", the last stage of a run: this game's score, the
// stored high score, the verdict and the new record written to the file; its
// buttons end the program or open the reward window "Houbi".
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

namespace ui {

class ResultWindow : public QDialog {
  Q_OBJECT

 public:
  // releaseSheet lets go of the sprite sheet before the program ends.
  // hiscorePath is where a new record goes; empty means nup.dat beside the
  // program.
  ResultWindow(std::function<void()> releaseSheet, QWidget* parent = nullptr, std::string hiscorePath = {});

  // The window has no close box and leaves only through "終わる", which ends
  // the program; nothing may lead back into the finished game.
  void reject() override {}

 private:
  void Form_Load();
  void Command1_Click();
  void Command2_Click();

  std::function<void()> releaseSheet_;
  std::string hiscorePath_;
};

}  // namespace ui
