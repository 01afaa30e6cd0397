// The reward window "Houbi": the slot machine slot1 and nothing else. The
// result window opens a fresh one, modally, each time its reward button is
// pressed with a score of 300 or more.
#pragma once

#include <QDialog>

namespace ui {

class RewardWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RewardWindow(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ui
