/*
 * Chooses where a pad key goes by what is on the screen at that moment, then acts there. On a
 * press deliver() asks target() and keeps the answer for that key in pressedIn_, by which the
 * key's repeats and release are judged. In the game a key becomes a key code for main_; in a
 * window it becomes a click or a move of the focus, made on the Qt widgets directly.
 */
#include "app/router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "desktop/activation.h"
#include "game/player.h"

namespace app {

namespace {

std::optional<std::int16_t> gameKeyCode(input::Key key) {
  switch (key) {
    case input::Key::Up: return game::KEY_CODE_UP;
    case input::Key::Down: return game::KEY_CODE_DOWN;
    case input::Key::Left: return game::KEY_CODE_LEFT;
    case input::Key::Right: return game::KEY_CODE_RIGHT;
    case input::Key::Fire: return game::KEY_CODE_Z;
    default: return std::nullopt;  // Start and the shoulders mean nothing in play
  }
}

bool usable(const QAbstractButton* b) { return b && b->isVisible() && b->isEnabled(); }

bool hasButtons(const QWidget* window) {
  const auto buttons = window->findChildren<QAbstractButton*>();
  for (const QAbstractButton* b : buttons)
    if (usable(b)) return true;
  return false;
}

// The window's buttons that take the focus, in tab order.
QList<QAbstractButton*> focusButtons(QWidget* window) {
  QList<QAbstractButton*> buttons;
  QWidget* w = window->nextInFocusChain();
  // The focus chain is a ring, so the walk ends on coming back to the window; the guard bounds it
  // at 10000 steps should it never do so.
  for (int guard = 0; w && w != window && guard < 10000; ++guard, w = w->nextInFocusChain()) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (usable(b) && b->window() == window && (b->focusPolicy() & Qt::TabFocus) && !buttons.contains(b))
      buttons.append(b);
  }
  return buttons;
}

}  // namespace

// Keeps a reference to the owner's pointer, not the window itself, so the window is seen as soon
// as it is created; the pointer must outlive the router.
Router::Router(const std::unique_ptr<ui::MainWindow>& main) : main_(main) {}

Router::Target Router::target() const {
  if (QApplication::activePopupWidget()) return {};  // an open menu has the keyboard too
  // Also a window modal without Qt's knowing: the result window shown while
  // another program has the keyboard.
  if (QWidget* modal = desktop::modalWindow()) return {Place::Window, modal};
  if (main_ && main_->isVisible()) return {Place::Game, main_.get()};
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows)  // the title window at the start, shown without being modal
    if (w->isVisible() && hasButtons(w)) return {Place::Window, w};
  return {};
}

void Router::deliver(const input::KeyEvent& event) {
  Place& pressedIn = pressedIn_[int(event.key)];
  const auto code = gameKeyCode(event.key);
  switch (event.stroke) {
    case input::Stroke::Press: {
      const Target t = target();
      // Stored before acting, because the action may open a window whose own event loop delivers
      // this key's release before the call returns.
      pressedIn = t.place;
      if (t.place == Place::Game) {
        if (code) main_->playerKeyDown(*code);
        if (event.key == input::Key::Help) main_->Help_Click();
      } else if (t.place == Place::Window) {
        if (event.key == input::Key::Fire || event.key == input::Key::Start) pressFocusedButton(t.window);
        if (event.key == input::Key::PreviousButton) moveButtonFocus(t.window, -1);
        if (event.key == input::Key::NextButton) moveButtonFocus(t.window, 1);
      }
      break;
    }
    case input::Stroke::Repeat:
      // Both ends are checked: a Fire held while a window opens over the game stops repeating, and
      // one pressed in a window does not start firing when play resumes.
      if (pressedIn == Place::Game && target().place == Place::Game && code) main_->playerKeyDown(*code);
      break;
    case input::Stroke::Release:
      // Here target() is not asked: the game gets the release even under another window, or the
      // key would stay down in it.
      if (pressedIn == Place::Game && code && main_) main_->playerKeyUp(*code);
      pressedIn = Place::None;
      break;
  }
}

bool Router::pressFocusedButton(QWidget* window) {
  if (!window) return false;
  auto* button = qobject_cast<QAbstractButton*>(window->focusWidget());
  if (!usable(button) || button->window() != window) {
    button = nullptr;
    const auto pushButtons = window->findChildren<QPushButton*>();
    for (QPushButton* b : pushButtons)
      if (usable(b) && b->isDefault()) button = b;
  }
  if (!button) return false;
  button->click();
  return true;
}

bool Router::moveButtonFocus(QWidget* window, int step) {
  if (!window) return false;
  const QList<QAbstractButton*> buttons = focusButtons(window);
  const auto n = buttons.size();
  if (n < 2) return false;
  const auto at = buttons.indexOf(qobject_cast<QAbstractButton*>(window->focusWidget()));
  // With no button focused, a step forward takes the first and a step back the last. Otherwise the
  // index wraps; % keeps the sign in C++, hence the added n: of 3 buttons, from 0 by -1 gives (-1
  // + 3) % 3 = 2.
  const auto next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  buttons[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace app
