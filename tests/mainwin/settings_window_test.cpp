// The settings window: opened from its menu with the game paused, a key set
// by pressing it and a key already taken refused with a note, the volumes
// heard as they move, OK saving the file and キャンセル putting back the sound.
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "quiet_main.h"
#include "settings/file.h"

using settings::Action;

namespace {

// The scan code travels as the event's native scan code, with no text. sendEvent delivers straight
// to the widget, whatever has the focus, and returns only once it is handled, so callers can check
// the outcome on the next line.
void pressKey(QWidget* to, int key, std::uint32_t scanCode) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, QString(), false);
  QCoreApplication::sendEvent(to, &press);
}

// The buttons are found by object name, "key_" and the action's name: "fire" finds "key_fire". A
// name that matches no button gives null.
ui::KeyButton* keyButton(ui::SettingsWindow& w, const char* name) {
  return w.findChild<ui::KeyButton*>(QString("key_") + name);
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The menu item pauses the game as help does (and is recorded so); the
  // game goes on when the window's end resumes it.
  void theMenuItemOpensItWithTheGamePaused() {
    gfx::SpriteSheet sheet{test::standInPicture};
    ui::MainWindowServices s = test::quietServices();
    // Declared before it is built because the callbacks below capture it by reference, while the
    // constructor needs those callbacks first.
    std::unique_ptr<ui::MainWindow> w;
    std::vector<ui::CoreEvent> events;
    // Starts true, so the test also fails if the menu item never calls showSettings.
    bool runningWhileOpen = true;
    // Frame ticks are left out because their number depends on timing; the rest must match exactly
    // and in order.
    s.coreEvent = [&](ui::CoreEvent e, std::int16_t) {
      if (e != ui::CoreEvent::FrameTick) events.push_back(e);
    };
    // Stands in for the modal window: it runs inside trigger() below and notes the timer's state
    // before switching it on again.
    s.showSettings = [&](QWidget*) {
      runningWhileOpen = w->frameTimerEnabled();
      w->setFrameTimerEnabled(true);  // as the session resumes play
    };
    w = std::make_unique<ui::MainWindow>(sheet, s);
    QVERIFY(w->frameTimerEnabled());
    w->findChild<QAction*>("Settings")->trigger();
    QVERIFY2(!runningWhileOpen, "the game ran on while the settings window was open");
    // Recording began with the constructor, so start-up must add no event of its own here.
    QCOMPARE(events, (std::vector<ui::CoreEvent>{ui::CoreEvent::PauseForHelp, ui::CoreEvent::Resume}));
    QVERIFY(w->frameTimerEnabled());
  }

  void aKeyIsSetByPressingItAndATakenOneIsRefused() {
    ui::SettingsWindow w(settings::Settings{}, {});
    w.show();
    QCOMPARE(w.windowTitle(), QString::fromUtf8("設定"));
    ui::KeyButton* fire = keyButton(w, "fire");
    QTest::mouseClick(fire, Qt::LeftButton);
    QVERIFY(fire->waiting());
    pressKey(fire, Qt::Key_X, 53);
    // A letter's key code is its capital's character code, so X is stored as 88.
    QCOMPARE(settings::keyOf(w.chosen().keys, Action::Fire), settings::KeyCode('X'));
    QCOMPARE(fire->text(), QString("X"));

    ui::KeyButton* up = keyButton(w, "up");
    QTest::mouseClick(up, Qt::LeftButton);
    pressKey(up, Qt::Key_X, 53);
    // The refused press leaves up on its default, 38, the up arrow.
    QCOMPARE(settings::keyOf(w.chosen().keys, Action::Up), settings::KeyCode(38));
    QCOMPARE(up->text(), QString::fromUtf8("↑"));
    QCOMPARE(w.findChild<QLabel*>("note")->text(),
             QString::fromUtf8("「X」はもう「発射」のキーです。同じキーを二つに使うことはできません。"));
    // Z is free again, so up may have it.
    QTest::mouseClick(up, Qt::LeftButton);
    pressKey(up, Qt::Key_Z, 52);
    QCOMPARE(settings::keyOf(w.chosen().keys, Action::Up), settings::KeyCode('Z'));
    // An accepted key clears the note left by the refusal.
    QVERIFY(w.findChild<QLabel*>("note")->text().isEmpty());
  }

  void okSavesTheFileAndTheVolumesAreHeardAsTheyMove() {
    QTemporaryDir dir;
    // QTemporaryDir does not make the nuporo folder, so saving has to create it.
    const std::string path = dir.filePath("nuporo/settings.ini").toStdString();
    std::vector<int> heardMusic;
    ui::SettingsWindow w(settings::Settings{},
                         {[&](const settings::Settings& s) { heardMusic.push_back(s.musicVolume); },
                          [&](const settings::Settings& s) { return settings::save(path, s); }});
    w.show();
    w.findChild<QSlider*>("musicVolume")->setValue(40);
    // A slider signals only a changed value, so one move gives exactly one call.
    QCOMPARE(heardMusic, std::vector<int>{40});
    QTest::mouseClick(keyButton(w, "pause"), Qt::LeftButton);
    pressKey(keyButton(w, "pause"), Qt::Key_F5, 71);
    QTest::mouseClick(w.findChild<QPushButton*>("OK"), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // Starting from the defaults and changing two fields makes the comparison below show that
    // nothing else was altered; 116 is the code stored for F5.
    settings::Settings expected;
    expected.musicVolume = 40;
    settings::keyOf(expected.keys, Action::Pause) = 116;
    const settings::Loaded saved = settings::load(path);
    QVERIFY(saved.problems.empty());
    QVERIFY(saved.settings == expected);
  }

  void cancelPutsBackTheSoundAndSavesNothing() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("settings.ini").toStdString();
    settings::Settings current;
    current.effectsVolume = 70;
    std::vector<int> heardEffects;
    bool saved = false;
    ui::SettingsWindow w(current, {[&](const settings::Settings& s) { heardEffects.push_back(s.effectsVolume); },
                                   [&](const settings::Settings&) {
                                     saved = true;
                                     return std::string();
                                   }});
    w.show();
    w.findChild<QSlider*>("effectsVolume")->setValue(10);
    QTest::mouseClick(w.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // 10 comes from the slider and 70 from cancelling, which hands the original settings to the
    // same callback. A call on opening would put an extra 70 in front.
    QCOMPARE(heardEffects, (std::vector<int>{10, 70}));
    QVERIFY(!saved);
  }
};

// Supplies main() and the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
