#include "ui/keys.h"

#include <QChar>
#include <Qt>
#include <string_view>

#include "game/player.h"

namespace ui {

namespace {

// The letter on each key of the three letter rows of a US keyboard, by X11
// key code (evdev numbering, which X servers on Linux and XWayland use).
char letterAt(std::uint32_t keycode) {
  static constexpr struct {
    std::uint32_t first;
    std::string_view letters;
  } rows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
  for (const auto& row : rows)
    if (keycode >= row.first && keycode - row.first < row.letters.size()) return row.letters[keycode - row.first];
  return 0;
}

// A letter of a script other than Latin (Greek, Cyrillic, ...): Qt gives
// such keys as their upper-case code point.
bool isNonLatinLetter(int qtKey) {
  if (qtKey <= 0 || qtKey > 0x10FFFF) return false;
  const auto c = char32_t(qtKey);
  return QChar::isLetter(c) && QChar::script(c) != QChar::Script_Latin;
}

}  // namespace

std::int16_t classicKeyCode(int qtKey, std::uint32_t nativeScanCode) {
  switch (qtKey) {
    case Qt::Key_Left: return game::KEY_CODE_LEFT;
    case Qt::Key_Up: return game::KEY_CODE_UP;
    case Qt::Key_Right: return game::KEY_CODE_RIGHT;
    case Qt::Key_Down: return game::KEY_CODE_DOWN;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    default: break;
  }
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return std::int16_t(qtKey);  // the same codes as their characters
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return std::int16_t(112 + (qtKey - Qt::Key_F1));
  if (isNonLatinLetter(qtKey))
    if (const char letter = letterAt(nativeScanCode)) return std::int16_t(letter);
  return 255;  // any other key: acts as no game key, but a release still stops the hero
}

bool repeatsWhenHeld(std::int16_t code) {
  switch (code) {
    case game::KEY_CODE_LEFT:
    case game::KEY_CODE_UP:
    case game::KEY_CODE_RIGHT:
    case game::KEY_CODE_DOWN:
    case game::KEY_CODE_Z: return true;
    default: return false;
  }
}

WindowKey windowKey(int qtKey, std::uint32_t nativeScanCode, const settings::Keys& keys) {
  if (qtKey == Qt::Key_Pause) return WindowKey::Pause;
  switch (settings::actionOf(keys, classicKeyCode(qtKey, nativeScanCode)).value_or(settings::Action::Left)) {
    case settings::Action::Pause: return WindowKey::Pause;
    case settings::Action::Mute: return WindowKey::Mute;
    default: return WindowKey::None;
  }
}

std::int16_t gameKeyCode(std::int16_t pressed, const settings::Keys& keys) {
  using settings::Action;
  static constexpr struct {
    Action action;
    std::int16_t code;
  } kGameKeys[] = {{Action::Left, game::KEY_CODE_LEFT},
                   {Action::Up, game::KEY_CODE_UP},
                   {Action::Right, game::KEY_CODE_RIGHT},
                   {Action::Down, game::KEY_CODE_DOWN},
                   {Action::Fire, game::KEY_CODE_Z}};
  for (const auto& k : kGameKeys)
    if (settings::keyOf(keys, k.action) == pressed) return k.code;
  for (const auto& k : kGameKeys)
    if (k.code == pressed) return 255;
  return pressed;
}

}  // namespace ui
