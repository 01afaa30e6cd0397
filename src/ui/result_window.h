// The result window "frmend", the last stage of a run: this game's score, the
// stored high score, the verdict and the new record written to the file; its
// buttons end the program or open the reward window "Houbi". A new record
// that another program's lock keeps out is noted in the window and written
// again by "終わる". At the end of a replay it shows the recorded game's
// score alone and writes nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/state.h"

namespace ui {

class ResultWindow : public QDialog {
  Q_OBJECT

 public:
  // releaseSheet lets go of the sprite sheet before the program ends.
  // hiscorePath is where a new record goes; empty means nup.dat beside the
  // program.
  ResultWindow(std::function<void()> releaseSheet, QWidget* parent = nullptr, std::string hiscorePath = {});
  // The end of a replay: `score` is the recorded game's. Nothing about
  // records is shown and no file is touched.
  struct Replayed {
    std::int16_t score = 0;
  };
  ResultWindow(std::function<void()> releaseSheet, Replayed replayed, QWidget* parent = nullptr);

  // The window has no close box and leaves only through "終わる", which ends
  // the program; nothing may lead back into the finished game.
  void reject() override {}

 private:
  void build();
  void Form_Load();
  void Command1_Click();
  void Command2_Click();
  void keepForRetry();
  std::int16_t score() const { return replayedScore_ ? *replayedScore_ : game::SCORE; }

  std::function<void()> releaseSheet_;
  std::string hiscorePath_;
  std::optional<std::int16_t> replayedScore_;  // set for the end of a replay
  std::optional<std::int16_t> heldRecord_;     // a new record still to be written
};

}  // namespace ui
