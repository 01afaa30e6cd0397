#include "ui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <utility>

#include "desktop/activation.h"
#include "desktop/key_repeat.h"
#include "desktop/placement.h"
#include "desktop/report.h"
#include "desktop/taskbar.h"
#include "desktop/title_bar.h"
#include "desktop/x11.h"
#include "game/damage.h"
#include "game/enemies.h"
#include "game/player.h"
#include "look/colours.h"
#include "look/controls.h"
#include "look/fonts.h"
#include "look/message_box.h"
#include "ui/full_screen.h"
#include "ui/keys.h"
#include "ui/program.h"

namespace ui {

namespace {

// The 421-pixel play field at (0, 0) and two pixels of the window's own
// background to its right and below it.
constexpr int kClient = 423;

void reportCoreEvent(CoreEvent event, std::int16_t code) {
  switch (event) {
    case CoreEvent::KeyDown: desktop::report::say("key down %d", code); return;
    case CoreEvent::KeyUp: desktop::report::say("key up %d", code); return;
    case CoreEvent::FrameTick: return;  // once its frame is on the screen
    case CoreEvent::LevelTick: desktop::report::say("level"); return;
    case CoreEvent::ShrinkTick: desktop::report::say("shrink"); return;
    case CoreEvent::PauseForHelp: desktop::report::say("pause help"); return;
    case CoreEvent::PauseForVersion: desktop::report::say("pause version"); return;
    case CoreEvent::Resume: desktop::report::say("resume"); return;
  }
}

}  // namespace

// --------------------------------------------------------------- MainWindow

MainWindow::MainWindow(gfx::SpriteSheet& sheet, MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      sharedField_(PlayField::sharedMemory()),
      game_(*this, sheet, sharedField_ ? sharedField_.get() : std::pmr::get_default_resource()) {
  setObjectName("MEIN");
  setWindowTitle(caption());
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  buildClient();
  buildMenus();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
  setFixedSize(sizeHint());

  buildTimers();
  installKeyPreview();
  desktop::setSkipTaskbar(this);
  desktop::setTitleBar(this, desktop::TitleBar::CloseBoxOnly);
  desktop::centreOnScreen(this);
  fullScreen_ = new FullScreen({this, client_, M0, Label1});
  Form_Load();
}

void MainWindow::installKeyPreview() {
  // A filter on the window's own QWindow sees each key event once, before
  // the focused child does. That QWindow comes into being with the native
  // window, so make that first.
  winId();
  windowHandle()->installEventFilter(this);
}

void MainWindow::Form_Load() {
  // The music opens its files by bare name (the title window does the same),
  // so the data folder must be current before the game's first
  // music command.
  makeDataDirCurrent();
  game::Form_Load(game_);
  TimerALL->setEnabled(true);
  REN->start();
  M0->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildClient() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setFixedSize(kClient, kClient);
  setBackground(client_, syscolor::ButtonFace);
  setCentralWidget(client_);

  // Beneath the play field: shown only where the field has narrowed away.
  // Narrowed where the face found for the name sets the word wider than its
  // box, so that it shows whole.
  const QRect labelBox(42, 147, 345, 64);
  Label1 = addLabel(client_, "Label1", labelBox, "GAMEOVER!",
                    fittedFont(pointFont(kPGothic, 48), "GAMEOVER!", labelBox.width()), syscolor::Highlight);

  M0 = new PlayField(game_.M[game::FIELD], sharedField_.get(), client_);
  M0->setGeometry(0, 0, game::kFieldOuter, game::kFieldOuter);
  M0->setFocusPolicy(Qt::StrongFocus);
  M0->raise();
}

void MainWindow::buildTimers() {
  TimerALL = new desktop::PaceTimer(
      "TimerALL", kTickPeriod, [this] { TimerALL_Timer(); }, this);
  Timer1 = new desktop::PaceTimer(
      "Timer1", kTickPeriod, [this] { Timer1_Timer(); }, this);
  REN = new QTimer(this);
  REN->setObjectName("REN");
  REN->setTimerType(Qt::PreciseTimer);
  REN->setInterval(game::kLevelIntervalMs);
  connect(REN, &QTimer::timeout, this, [this] { REN_Timer(); });
  PlayerKeyHandlers keys{[this](std::int16_t code) { Form_KeyDown(code); },
                         [this](std::int16_t code) { Form_KeyUp(code); },
                         [this] { return services_.keyRepeat ? services_.keyRepeat() : desktop::keyRepeat(); },
                         [this] { return repeatsReachGame(); }};
  drive_ = std::make_unique<PlayerDrive>(std::move(keys), *TimerALL, *Timer1);
}

QString MainWindow::caption() {
  return QStringLiteral("ヌポロ的空中飛行ver0.01") + QString(49, QChar(' ')) + "by " + kMaker;
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("menuBar");
  QMenu* file = bar->addMenu("ファイル");
  file->setObjectName("FILE");
  QAction* end = file->addAction("こんなくそゲー終わってやる！");
  end->setObjectName("End");
  connect(end, &QAction::triggered, this, [this] { End_Click(); });

  QMenu* help = bar->addMenu("ヘルプ");
  help->setObjectName("mnuHelp");
  QAction* helpItem = help->addAction("ヘルプ");
  helpItem->setObjectName("Help");
  connect(helpItem, &QAction::triggered, this, [this] { Help_Click(); });
  QAction* line = help->addSeparator();
  line->setObjectName("line");
  QAction* version = help->addAction("バージョン");
  version->setObjectName("BAR");
  connect(version, &QAction::triggered, this, [this] { BAR_Click(); });

  // Last, so that every menu and item before it keeps its place.
  QMenu* settingsMenu = bar->addMenu("設定");
  settingsMenu->setObjectName("mnuSettings");
  QAction* settingsItem = settingsMenu->addAction("設定...");
  settingsItem->setObjectName("Settings");
  connect(settingsItem, &QAction::triggered, this, [this] { Settings_Click(); });
}

template <typename Handler>
void MainWindow::guarded(Handler&& handler) {
  try {
    handler();
  } catch (const gfx::PictureError& e) {
    showMessage(this, QString::fromStdString("The picture " + e.file + " " + e.reason + "."), QMessageBox::Critical);
    endProgram(1);
  }
}

void MainWindow::note(CoreEvent event, std::int16_t code) {
  if (services_.coreEvent) services_.coreEvent(event, code);
  if (desktop::report::on()) reportCoreEvent(event, code);
}

void MainWindow::TimerALL_Timer() {
  note(CoreEvent::FrameTick);
  guarded([this] {
    game::TimerALL_Timer(game_);
    M0->showFrame();
  });
  ++ticks_;
  if (!desktop::report::on()) return;
  desktop::x11::sync();  // the frame is on the screen before it is reported
  desktop::report::say("tick %lld", ticks_);
}

void MainWindow::REN_Timer() {
  note(CoreEvent::LevelTick);
  game::REN_Timer(game_);
}

void MainWindow::Timer1_Timer() {
  note(CoreEvent::ShrinkTick);
  guarded([this] { game::Timer1_Timer(game_); });
}

void MainWindow::End_Click() {
  if (services_.quitting) services_.quitting();
  endProgram(0);
}

void MainWindow::pause(CoreEvent why) {
  setFrameTimerEnabled(false);
  paused_ = true;
  note(why);
}

void MainWindow::Help_Click() {
  pause(CoreEvent::PauseForHelp);
  services_.showHelp(this);
}

void MainWindow::BAR_Click() {
  pause(CoreEvent::PauseForVersion);
  services_.showVersion(this);
}

void MainWindow::Settings_Click() {
  if (!services_.showSettings) return;
  // Recorded as the help window's pause: to the game it is the same pause.
  pause(CoreEvent::PauseForHelp);
  services_.showSettings(this);
}

void MainWindow::setFrameTimerEnabled(bool on) {
  if (on && paused_) {
    paused_ = false;
    note(CoreEvent::Resume);
  }
  drive_->frameClock().setEnabled(on);
}

void MainWindow::driveByReplay(std::function<void()> step) {
  TimerALL->setEnabled(false);
  Timer1->setEnabled(false);
  REN->stop();
  drive_ = std::make_unique<ReplayDrive>(*new desktop::PaceTimer("ReplayClock", kTickPeriod, std::move(step), this));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Form_QueryUnload: the game goes on behind the farewell, then the program
  // ends as the quit command does.
  event->ignore();
  if (farewell_) return;
  farewell_ = true;
  // Made just after a frame (of the game or of a replay), so that its making
  // is over before the next one is due.
  desktop::PaceTimer::atQuietMoment(this, [this] {
    showMessage(this, "また遊んでね。チュ！", QMessageBox::Warning);
    if (services_.quitting) services_.quitting();
    endProgram(0);
  });
}

void MainWindow::takeKeyboard() {
  M0->setFocus();
  desktop::activate(this);
}

void MainWindow::keyDown(const QKeyEvent& key) {
  if (!key.isAutoRepeat() && fullScreen_->key(key.key())) return;
  switch (windowKey(key.key(), key.nativeScanCode(), keys_)) {
    case WindowKey::Pause:
      if (!key.isAutoRepeat()) Help_Click();
      return;
    case WindowKey::Mute:
      if (!key.isAutoRepeat() && services_.toggleMute) services_.toggleMute();
      return;
    case WindowKey::None: break;
  }
  drive_->keyboardDown(gameKeyCode(classicKeyCode(key.key(), key.nativeScanCode()), keys_));
}

void MainWindow::keyUp(const QKeyEvent& key) {
  // X11 sends each automatic repeat as a release and a press; only a real
  // release lets go of the key. Every one reaches the game, also that of a
  // key the window answers itself.
  if (key.isAutoRepeat()) return;
  drive_->keyboardUp(gameKeyCode(classicKeyCode(key.key(), key.nativeScanCode()), keys_));
}

bool MainWindow::repeatsReachGame() const {
  // An open menu leaves the keys with this window (the key preview sees
  // them); a window in front takes them, as the X server's repeats go there.
  return !paused_ && !desktop::modalWindow();
}

void MainWindow::Form_KeyDown(std::int16_t code) {
  note(CoreEvent::KeyDown, code);
  guarded([&] { game::Form_KeyDown(game_, code, 0); });
}

void MainWindow::Form_KeyUp(std::int16_t code) {
  note(CoreEvent::KeyUp, code);
  game::Form_KeyUp(game_, code, 0);
}

void MainWindow::playerKeyDown(std::int16_t code) { drive_->controllerDown(code); }

void MainWindow::playerKeyUp(std::int16_t code) { drive_->controllerUp(code); }

void MainWindow::changeEvent(QEvent* event) {
  // Also when the window manager makes the window full screen of its own accord.
  if (event->type() == QEvent::WindowStateChange && fullScreen_) fullScreen_->stateChanged();
  QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle()) {
    switch (event->type()) {
      case QEvent::KeyPress: keyDown(*static_cast<QKeyEvent*>(event)); break;
      case QEvent::KeyRelease: keyUp(*static_cast<QKeyEvent*>(event)); break;
      case QEvent::FocusOut: drive_->keyboardLost(); break;
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------ game::Outside

void MainWindow::setFrameTimer(bool enabled) { drive_->setFrameTimer(enabled); }

void MainWindow::setGameOverTimer(bool enabled) { drive_->setGameOverTimer(enabled); }

void MainWindow::setFieldWidth(int units) { M0->setWidth(units / game::kUnitsPerPixel); }

void MainWindow::playSound(std::string_view file, game::SoundMode mode) {
  // The one sound that holds the game is the fatal hit's: the last whole
  // frame stays on the screen while it plays.
  if (mode == game::SoundMode::SyncNoDefault && desktop::report::on()) {
    desktop::x11::sync();
    desktop::report::say("gameover %d", int(game::SCORE));
  }
  services_.sound(dataFile(file), unsigned(mode));
}

void MainWindow::sendMusic(std::string_view command) { services_.music(command); }

void MainWindow::showResult() { services_.showResult(this); }

std::int16_t MainWindow::readHiscore() { return services_.readHiscore(); }

std::uint64_t MainWindow::clockSeed() { return services_.clockSeed ? services_.clockSeed() : clockReading(); }

std::uint64_t MainWindow::clockReading() {
  return std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace ui
