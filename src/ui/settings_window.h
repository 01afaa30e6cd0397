// The settings window (設定): the scale and full screen for the next start,
// the two volumes and mute, heard at once, the keys of the seven actions
// (press a key to set one; a key already taken is refused with a note). OK
// saves the settings file; キャンセル puts back what was heard before. The
// main window's menu opens it modally, with the game paused.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>
#include <functional>
#include <string>

#include "settings/settings.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace ui {

struct SettingsWindowHooks {
  // Each change of a volume or of mute, to be heard at once.
  std::function<void(const settings::Settings&)> hear;
  // OK: "" once saved, else one line saying why not (the window stays).
  std::function<std::string(const settings::Settings&)> save;
};

// A key's button: shows the key, and after a click takes the next key
// pressed (Escape leaves it as it was).
class KeyButton : public QPushButton {
  Q_OBJECT
 public:
  KeyButton(settings::Action action, QWidget* parent);
  settings::Action action() const { return action_; }
  void showKey(settings::KeyCode code);
  bool waiting() const { return waiting_; }
  void wait();

 signals:
  void pressedKey(settings::KeyCode code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  settings::Action action_;
  settings::KeyCode shown_ = 0;
  bool waiting_ = false;
};

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  SettingsWindow(const settings::Settings& current, SettingsWindowHooks hooks, QWidget* parent = nullptr);
  // What the window holds now; after OK, what was saved.
  const settings::Settings& chosen() const { return chosen_; }

  // The action's name as the window shows it ("発射").
  static QString actionLabel(settings::Action action);

 private:
  void build();
  void setKey(KeyButton* button, settings::KeyCode code);
  void soundChanged();
  void ok();

  settings::Settings before_;
  settings::Settings chosen_;
  SettingsWindowHooks hooks_;
  QDoubleSpinBox* scale_ = nullptr;
  QCheckBox* fullScreen_ = nullptr;
  QSlider* music_ = nullptr;
  QSlider* effects_ = nullptr;
  QCheckBox* mute_ = nullptr;
  std::array<KeyButton*, settings::kActionCount> keys_{};
  QLabel* note_ = nullptr;
};

}  // namespace ui
