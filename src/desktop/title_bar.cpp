#include "desktop/title_bar.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/x11.h"

namespace desktop {

namespace {

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHasFunctions = 1, kHasDecorations = 2;
constexpr std::uint32_t kResize = 2, kMove = 4, kClose = 32;                      // functions
constexpr std::uint32_t kBorder = 2, kResizeHandles = 4, kTitle = 8, kMenu = 16;  // decorations

std::vector<std::uint32_t> motifHints(TitleBar bar) {
  switch (bar) {
    case TitleBar::CloseBoxOnly:
      return {kHasFunctions | kHasDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    case TitleBar::CaptionOnly:
      return {kHasFunctions | kHasDecorations, kMove | kResize, kBorder | kResizeHandles | kTitle, 0, 0};
    case TitleBar::None: return {kHasFunctions | kHasDecorations, kMove, 0, 0, 0};
  }
  return {};
}

// Openbox reads the Motif hints for the title bar and the borders only, never
// for the boxes ("don't let mwm hints kill any buttons"): it offers minimise,
// maximise and close to every normal window and dialog, and takes them away
// only by the window's type. A toolbar keeps its title bar, borders and close
// box and loses minimise and maximise; no type takes the close box alone
// away. (A splash window would lose them all, but openbox never gives it the
// keyboard: the title and help windows stay dialogs there, with no box to
// show.) The other window managers read the Motif hints and keep the type
// the window has.
const char* openboxType(TitleBar bar) {
  switch (bar) {
    case TitleBar::CloseBoxOnly:
    case TitleBar::CaptionOnly: return "_NET_WM_WINDOW_TYPE_TOOLBAR";
    case TitleBar::None: return nullptr;
  }
  return nullptr;
}

bool openboxRuns() { return x11::windowManagerName() == "Openbox"; }

// Written at each show, when the native window exists and is not mapped yet
// (a window manager reads them as it takes the window on); after Qt's own,
// which say nothing of the functions of a window without a frame.
void tellWindowManager(WId window, TitleBar bar, bool fullScreen = false) {
  if (!window) return;
  std::vector<std::uint32_t> hints = motifHints(bar);
  if (fullScreen) hints[1] |= kResize;
  x11::setItems(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", hints);
  // Openbox makes only a normal window full screen.
  const char* type = fullScreen ? "_NET_WM_WINDOW_TYPE_NORMAL" : openboxType(bar);
  if (!type || !openboxRuns()) return;
  // First in the list, which a window manager reads in order; Qt's own
  // types stay behind it for any that does not know it.
  std::vector<std::uint32_t> types = x11::property(window, "_NET_WM_WINDOW_TYPE");
  const std::uint32_t wanted = x11::atom(type);
  std::erase(types, wanted);
  types.insert(types.begin(), wanted);
  x11::setAtoms(window, "_NET_WM_WINDOW_TYPE", types);
}

class TitleBarHints : public QObject {
 public:
  TitleBarHints(QWidget* window, TitleBar bar) : QObject(window), bar_(bar) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* window = static_cast<QWidget*>(watched);
      tellWindowManager(window->internalWinId(), bar_, window->isFullScreen());
    }
    return false;
  }

 private:
  TitleBar bar_;
};

}  // namespace

void allowFullScreen(QWidget* window, TitleBar bar, bool allow) {
  if (!window || !x11::available()) return;
  tellWindowManager(window->internalWinId(), bar, allow);
}

void setTitleBar(QWidget* window, TitleBar bar) {
  if (!window || !x11::available()) return;
  new TitleBarHints(window, bar);
}

}  // namespace desktop
