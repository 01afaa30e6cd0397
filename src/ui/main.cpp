// Nuporo: starts on the title window; its OK creates the main window and the
// game. Everything lives until the program ends.
#include <QApplication>
#include <QIcon>

#include "audio/device.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/state.h"
#include "ui/help_window.h"
#include "ui/hiscore_file.h"
#include "ui/main_window.h"
#include "ui/picture_loader.h"
#include "ui/result_window.h"
#include "ui/title_window.h"
#include "ui/window_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Nuporo");
  QApplication::setWindowIcon(QIcon(":/icon/nuporo.png"));  // every window's icon
  ui::installFontSubstitutions();

  audio::Device device;
  audio::Sound sound(device);
  audio::Music music(device);
  gfx::SpriteSheet sheet(ui::resourcePictureLoader());

  ui::MainWindow* mein = nullptr;
  const auto sendMusic = [&music](std::string_view command) { music.mciSendString(command); };

  ui::MainWindowServices services;
  std::function<void()> startMain = [&] {
    if (mein == nullptr) mein = new ui::MainWindow(sheet, services);
    mein->setFrameTimerEnabled(true);
    mein->show();
  };
  services.sound = [&sound](const std::string& path, unsigned flags) {
    sound.sndPlaySound(path, flags);
  };
  services.music = sendMusic;
  services.readHiscore = [] {
    return ui::HISCORE_READ(ui::programFile("nup.dat").toStdString());
  };
  services.showResult = [&](QWidget* parent) {
    (new ui::ResultWindow([&sheet] { sheet.release(); }, parent))->exec();
  };
  services.showHelp = [&](QWidget* parent) {
    (new ui::HelpWindow([&] { mein->setFrameTimerEnabled(true); }, parent))->exec();
  };
  services.showVersion = [&](QWidget* parent) {
    (new ui::TitleWindow(sendMusic, startMain, parent))->exec();
  };

  (new ui::TitleWindow(sendMusic, startMain))->show();
  return QApplication::exec();
}
