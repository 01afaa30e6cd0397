/*
 * Edits a copy of the settings, chosen_, while before_ keeps the values the window opened with.
 * Sound controls update the copy and pass it to the hear hook at once; a key button reports a
 * pressed key to setKey(), which accepts or refuses it; scale and full screen are read when OK is
 * clicked. OK then passes the copy to the save hook and closes the window unless that reports an
 * error. Any rejection restores before_ and lets it be heard again.
 */
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QVBoxLayout>

#include "desktop/taskbar.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "look/message_box.h"
#include "ui/keys.h"

namespace ui {

namespace {

// Arrow codes 37 to 40 are shown as arrows; other codes take their text from settings::keyName.
QString keyText(settings::KeyCode code) {
  static const struct {
    settings::KeyCode code;
    const char* text;
  } kArrows[] = {{37, "←"}, {38, "↑"}, {39, "→"}, {40, "↓"}};
  for (const auto& a : kArrows)
    if (a.code == code) return QString::fromUtf8(a.text);
  return QString::fromStdString(settings::keyName(code));
}

QSlider* volumeSlider(const QString& name, int value, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  // The range must come before the value: a new slider ends at 99, so a volume of 100 set first
  // would be cut to 99.
  slider->setRange(0, 100);
  slider->setSingleStep(5);
  slider->setPageStep(10);
  slider->setValue(value);
  return slider;
}

QCheckBox* checkBox(const QString& name, const QString& text, bool on, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(on);
  return box;
}

}  // namespace

// ---------------------------------------------------------------- KeyButton

KeyButton::KeyButton(settings::Action action, QWidget* parent) : QPushButton(parent), action_(action) {
  setObjectName("key_" +
                QString::fromUtf8(settings::actionName(action).data(), int(settings::actionName(action).size())));
  // Push buttons in a dialog are auto-default unless told otherwise, and Return would then click
  // the focused key button instead of OK.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &KeyButton::wait);
}

// Also ends the wait, so the same call serves to accept a new key and, given shown_, to go back to
// the old one.
void KeyButton::showKey(settings::KeyCode code) {
  shown_ = code;
  waiting_ = false;
  setText(keyText(code));
}

void KeyButton::wait() {
  waiting_ = true;
  setText(QStringLiteral("キーを押してください"));
}

// While waiting, the press stops here: Escape cancels only the wait instead of closing the dialog,
// and Return can be offered as a key instead of pressing OK.
void KeyButton::keyPressEvent(QKeyEvent* event) {
  if (!waiting_) return QPushButton::keyPressEvent(event);
  event->accept();
  if (event->isAutoRepeat()) return;
  if (event->key() == Qt::Key_Escape) return showKey(shown_);
  // The button goes on waiting after the signal; it is the receiver's showKey() that ends the
  // wait.
  emit pressedKey(classicKeyCode(event->key(), event->nativeScanCode()));
}

void KeyButton::focusOutEvent(QFocusEvent* event) {
  if (waiting_) showKey(shown_);  // a click elsewhere leaves the key as it was
  QPushButton::focusOutEvent(event);
}

// ----------------------------------------------------------- SettingsWindow

SettingsWindow::SettingsWindow(const settings::Settings& current, SettingsWindowHooks hooks, QWidget* parent)
    : QDialog(parent), before_(current), chosen_(current), hooks_(std::move(hooks)) {
  setObjectName("Settings");
  setWindowTitle(QStringLiteral("設定"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(defaultWindowFont());
  setBackground(this, syscolor::ButtonFace);
  build();
  // The layout exists only after build(). The fixed constraint makes the window follow its
  // contents' size, as when note_ gets or loses its text.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  desktop::setSkipTaskbar(this);
}

QString SettingsWindow::actionLabel(settings::Action action) {
  // Indexed by the action's value, so the order must be that of settings::Action, with one label
  // for each.
  static const char* const kLabels[] = {"左", "上", "右", "下", "発射", "一時停止", "消音"};
  return QString::fromUtf8(kLabels[std::size_t(action)]);
}

void SettingsWindow::build() {
  auto* form = new QFormLayout;
  scale_ = new QDoubleSpinBox(this);
  scale_->setObjectName("scale");
  scale_->setRange(settings::kMinScale, settings::kMaxScale);
  scale_->setSingleStep(0.5);
  scale_->setDecimals(2);
  scale_->setValue(chosen_.scale);
  form->addRow(QStringLiteral("大きさ（倍）"), scale_);
  fullScreen_ = checkBox("fullScreen", QStringLiteral("全画面で始める"), chosen_.fullScreen, this);
  form->addRow(QString(), fullScreen_);
  form->addRow(QString(), new QLabel(QStringLiteral("大きさと全画面は次に起動したときから。"), this));
  music_ = volumeSlider("musicVolume", chosen_.musicVolume, this);
  form->addRow(QStringLiteral("音楽の音量"), music_);
  effects_ = volumeSlider("effectsVolume", chosen_.effectsVolume, this);
  form->addRow(QStringLiteral("効果音の音量"), effects_);
  mute_ = checkBox("mute", QStringLiteral("音を消す"), chosen_.mute, this);
  form->addRow(QString(), mute_);
  // Index i stands for the same action in chosen_.keys, keys_ and settings::Action.
  for (std::size_t i = 0; i < settings::kActionCount; ++i) {
    auto* button = new KeyButton(settings::Action(i), this);
    button->showKey(chosen_.keys[i]);
    connect(button, &KeyButton::pressedKey, this, [this, button](settings::KeyCode code) { setKey(button, code); });
    keys_[i] = button;
    form->addRow(actionLabel(settings::Action(i)) + QStringLiteral("のキー"), button);
  }

  note_ = new QLabel(this);
  note_->setObjectName("note");
  note_->setWordWrap(true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName("Cancel");
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addWidget(note_);
  all->addLayout(buttons);

  // Connected after the starting values are set: soundChanged() reads all three controls, and an
  // earlier signal would find some of them still null.
  connect(music_, &QSlider::valueChanged, this, &SettingsWindow::soundChanged);
  connect(effects_, &QSlider::valueChanged, this, &SettingsWindow::soundChanged);
  connect(mute_, &QCheckBox::toggled, this, &SettingsWindow::soundChanged);
  connect(ok, &QPushButton::clicked, this, &SettingsWindow::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Whatever closes the window but OK puts back what was heard before.
  connect(this, &QDialog::rejected, this, [this] {
    chosen_ = before_;
    if (hooks_.hear) hooks_.hear(before_);
  });
  ok->setFocus();
}

// Decides on a key pressed for the button's action. A refusal leaves chosen_.keys unchanged, so no
// key ever comes to serve two actions through this window.
void SettingsWindow::setKey(KeyButton* button, settings::KeyCode code) {
  const settings::Action action = button->action();
  if (settings::keyName(code).empty()) {
    note_->setText(QStringLiteral("そのキーは使えません。ほかのキーを押してください。"));
    return;  // still waiting for a key
  }
  // If ← (37) belongs to "左" and is pressed for "右", the note names both and "右" shows its former
  // key again. Pressing the key the action already has is no conflict and passes.
  if (const auto other = settings::actionOf(chosen_.keys, code); other && *other != action) {
    note_->setText(QStringLiteral("「%1」はもう「%2」のキーです。同じキーを二つに使うことはできません。")
                       .arg(keyText(code), actionLabel(*other)));
    button->showKey(settings::keyOf(chosen_.keys, action));
    return;
  }
  note_->clear();
  settings::keyOf(chosen_.keys, action) = code;
  button->showKey(code);
}

// Takes over all three sound values whichever control changed, so the hook gets a complete set of
// settings.
void SettingsWindow::soundChanged() {
  chosen_.musicVolume = music_->value();
  chosen_.effectsVolume = effects_->value();
  chosen_.mute = mute_->isChecked();
  if (hooks_.hear) hooks_.hear(chosen_);
}

void SettingsWindow::ok() {
  chosen_.scale = scale_->value();
  chosen_.fullScreen = fullScreen_->isChecked();
  soundChanged();
  // An empty string means success, so without a save hook the window simply closes as accepted.
  // After a failure chosen_ keeps the edits for another try, and before_ is still there for a
  // cancel.
  const std::string failed = hooks_.save ? hooks_.save(chosen_) : std::string();
  if (!failed.empty()) {
    showMessage(this, QString::fromStdString(failed), QMessageBox::Critical);
    return;  // stays open: キャンセル leaves it
  }
  accept();
}

}  // namespace ui
