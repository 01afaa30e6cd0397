// The windows on a real X display under a real window manager (the test runs
// through tests/e2e/on_desktop.sh): where their frames end up, the reward
// window placed by the window manager, the boxes and actions each title bar
// offers, no frame tick inside a show, minimised windows coming back with the
// keyboard, Z on Greek and Russian layouts, and a held key let go when the
// main window loses the keyboard. What the window manager did is read from
// the X server, not from Qt.
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "desktop/activation.h"
#include "desktop/x11.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "quiet_main.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/result_window.h"
#include "ui/reward_window.h"
#include "ui/title_window.h"

namespace {

// Bounds for what a test waits on, not speeds asked of the machine: a busy
// one may take seconds to map a window or pass a key on.
constexpr int kWaitMs = 60000;

xcb_connection_t* x() { return desktop::x11::connection(); }

std::vector<std::uint32_t> xProperty(QWidget* w, const char* name) { return desktop::x11::property(w->winId(), name); }

// The window's frame on the screen as the window manager drew it: the client
// window's place and size, and the frame's extents around it.
QRect frameOnScreen(QWidget* w) {
  const auto where = desktop::x11::screenPosition(w->winId());
  auto* size = xcb_get_geometry_reply(x(), xcb_get_geometry(x(), xcb_window_t(w->winId())), nullptr);
  QRect r;
  if (where && size) r = QRect(*where, QSize(size->width, size->height));
  std::free(size);
  const auto extents = xProperty(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (extents.size() == 4) r.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
  return r;
}

// Asks the window manager to minimise the window, as a minimise button does.
void minimise(QWidget* w) {
  desktop::x11::tellWindowManager(w->winId(), "WM_CHANGE_STATE", {3, 0, 0, 0, 0});
}  // IconicState

bool iconic(QWidget* w) {
  const auto state = xProperty(w, "WM_STATE");
  return !state.empty() && state[0] == 3;
}

bool hasKeyboard(QWidget* w) {
  auto* reply = xcb_get_input_focus_reply(x(), xcb_get_input_focus(x()), nullptr);
  const bool ours = reply && reply->focus == xcb_window_t(w->winId());
  std::free(reply);
  return ours && QGuiApplication::focusWindow() == w->windowHandle();
}

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(kWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Main : test::QuietMain {
  bool showWithKeyboard() {
    w->show();
    w->takeKeyboard();
    return QTest::qWaitFor([&] { return hasKeyboard(w.get()); }, kWaitMs);
  }
};

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(desktop::x11::available(), "needs an X display");
    ui::installFontSubstitutions();
    app::applyDefaultStyle({});
    game::SCORE = game::HISCORE = 0;
  }

  void framesAreCentredOnTheScreen_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"MEIN", "frmend", "About", "HHelp"}) QTest::newRow(name) << name;
  }

  void framesAreCentredOnTheScreen() {
    QFETCH(QString, window);
    Main main;
    std::unique_ptr<QWidget> w;
    if (window == "MEIN") w = std::move(main.w);
    if (window == "frmend")
      w = std::make_unique<ui::ResultWindow>([] {}, nullptr, QDir::temp().filePath("nup-unused.dat").toStdString());
    if (window == "About") w = std::make_unique<ui::TitleWindow>([](std::string_view) {}, [] {});
    if (window == "HHelp") w = std::make_unique<ui::HelpWindow>([] {});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), kWaitMs));
    // In the X server's pixels, as the frame is measured (--scale makes them differ).
    const qreal scale = w->windowHandle()->devicePixelRatio();
    const QRectF area = w->screen()->availableGeometry().toRectF();
    const QPoint centre = QPointF(area.center().x() * scale, area.center().y() * scale).toPoint();
    QRect frame;
    // Framed, then placed again by its frame: the frame's centre settles on
    // the screen's (within the pixel that an odd size leaves over).
    const bool centred = QTest::qWaitFor(
        [&] {
          frame = frameOnScreen(w.get());
          const QPoint off = frame.center() - centre;
          return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        },
        kWaitMs);
    qInfo("%s: frame %dx%d at (%d, %d), centre off by (%d, %d)", qPrintable(window), frame.width(), frame.height(),
          frame.x(), frame.y(), frame.center().x() - centre.x(), frame.center().y() - centre.y());
    QVERIFY(centred);
  }

  // What each window's title bar offers, as the window manager lists it for
  // the player: never maximise, minimise only where the window manager
  // cannot be told otherwise, close only where there is a close box. Xfwm4
  // lists closing for every window, boxes or not; openbox keeps the close
  // box of a window with a caption, and lets a window without a title bar
  // (a dialog there, for the keyboard's sake) be closed and minimised.
  void titleBarsOfferOnlyTheirBoxes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("openboxMinimises");
    QTest::addColumn<bool>("openboxCloses");
    QTest::newRow("MEIN") << "MEIN" << true << false << true;
    QTest::newRow("Houbi") << "Houbi" << true << false << true;
    QTest::newRow("frmend") << "frmend" << false << false << true;
    QTest::newRow("About") << "About" << false << true << true;
    QTest::newRow("HHelp") << "HHelp" << false << true << true;
  }

  void titleBarsOfferOnlyTheirBoxes() {
    QFETCH(QString, window);
    QFETCH(bool, closeBox);
    QFETCH(bool, openboxMinimises);
    QFETCH(bool, openboxCloses);
    Main main;
    ui::ResultWindow result([] {}, nullptr, QDir::temp().filePath("nup-unused.dat").toStdString());
    std::unique_ptr<QWidget> owned;
    QWidget* w = main.w.get();
    if (window == "frmend") w = &result;
    if (window == "Houbi") w = (owned = std::make_unique<ui::RewardWindow>(&result)).get();
    if (window == "About") w = (owned = std::make_unique<ui::TitleWindow>([](std::string_view) {}, [] {})).get();
    if (window == "HHelp") w = (owned = std::make_unique<ui::HelpWindow>([] {})).get();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return !xProperty(w, "WM_STATE").empty(); }, kWaitMs));  // managed
    const auto allowed = xProperty(w, "_NET_WM_ALLOWED_ACTIONS");
    const auto offers = [&](const char* action) {
      return std::find(allowed.begin(), allowed.end(), desktop::x11::atom(action)) != allowed.end();
    };
    QVERIFY2(!allowed.empty(), "the window manager lists no actions");
    const QByteArray wm = desktop::x11::windowManagerName();
    const bool openbox = wm == "Openbox";
    QVERIFY(offers("_NET_WM_ACTION_MOVE"));
    QCOMPARE(offers("_NET_WM_ACTION_MINIMIZE"), openbox && openboxMinimises);
    QVERIFY(!offers("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    QVERIFY(!offers("_NET_WM_ACTION_MAXIMIZE_VERT"));
    if (wm != "Xfwm4") QCOMPARE(offers("_NET_WM_ACTION_CLOSE"), closeBox || (openbox && openboxCloses));
  }

  // Showing a window first places it, waiting for the window manager to say
  // how large its frame will be; no frame tick runs inside that wait, so the
  // main window's first tick comes after its show, on the screen.
  void noFrameTickInsideTheShow() {
    gfx::SpriteSheet sheet{test::standInPicture};
    int ticks = 0;
    ui::MainWindowServices services = test::quietServices();
    services.coreEvent = [&](ui::CoreEvent e, std::int16_t) { ticks += e == ui::CoreEvent::FrameTick; };
    ui::MainWindow w(sheet, std::move(services));  // its frame timer on, as at the first OK
    w.show();
    const int inside = ticks;
    QVERIFY(QTest::qWaitFor([&] { return ticks > 0; }, kWaitMs));
    QCOMPARE(inside, 0);
  }

  void rewardWindowIsPlacedByTheWindowManager() {
    ui::ResultWindow result([] {}, nullptr, QDir::temp().filePath("nup-unused.dat").toStdString());
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result, kWaitMs));
    ui::RewardWindow reward(&result);
    reward.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reward, kWaitMs));
    // WM_NORMAL_HINTS: flags first; USPosition 1, PPosition 4.
    const auto hints = xProperty(&reward, "WM_NORMAL_HINTS");
    QVERIFY(!hints.empty());
    QCOMPARE(hints[0] & 5u, 0u);
    const QRect frame = frameOnScreen(&reward);
    qInfo("Houbi: frame at (%d, %d), over frmend centred at (%d, %d)", frame.x(), frame.y(),
          frameOnScreen(&result).center().x(), frameOnScreen(&result).center().y());
  }

  void minimisedWindowComesBackWithTheKeyboard_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"MEIN", "About", "HHelp"}) QTest::newRow(name) << name;
  }

  void minimisedWindowComesBackWithTheKeyboard() {
    QFETCH(QString, window);
    Main main;
    QWidget* w = main.w.get();
    std::unique_ptr<QWidget> framed;
    if (window == "About") framed = std::make_unique<ui::TitleWindow>([](std::string_view) {}, [] {});
    if (window == "HHelp") framed = std::make_unique<ui::HelpWindow>([] {});
    if (framed) {
      framed->setAttribute(Qt::WA_DeleteOnClose, false);
      w = framed.get();
      w->show();
      desktop::activate(w);
    } else {
      QVERIFY(main.showWithKeyboard());
    }
    QVERIFY(QTest::qWaitFor([&] { return hasKeyboard(w); }, kWaitMs));
    minimise(w);
    // Either the window manager minimises it and it comes back at once, or
    // the window manager keeps to the no-minimise hint.
    bool wasIconic = false;
    const bool cameBack = QTest::qWaitFor([&] { return (wasIconic = wasIconic || iconic(w)) && !iconic(w); }, 1000);
    Q_UNUSED(cameBack);
    QVERIFY(QTest::qWaitFor([&] { return !iconic(w) && hasKeyboard(w); }, kWaitMs));
    QVERIFY(!w->isMinimized());
    qInfo("%s: %s", qPrintable(window),
          wasIconic ? "minimised by the window manager, back with the keyboard" : "the window manager kept it");
  }

  // Z is the key left of X, whatever letter the layout puts on it.
  void zFiresOnOtherLayouts_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("keysym");
    QTest::newRow("us") << "us"
                        << "z";
    QTest::newRow("Greek") << "gr"
                           << "Greek_zeta";
    QTest::newRow("Russian") << "ru"
                             << "Cyrillic_ya";
  }

  void zFiresOnOtherLayouts() {
    QFETCH(QString, layout);
    QFETCH(QString, keysym);
    QVERIFY(run("setxkbmap", {layout}));
    Main main;
    QVERIFY(main.showWithKeyboard());
    const std::int16_t before = main.v().RO_NEXT;
    QVERIFY(run("xdotool", {"key", keysym}));
    const bool fired = QTest::qWaitFor([&] { return main.v().RO_NEXT == before + 1; }, kWaitMs);
    run("setxkbmap", {"us"});
    QVERIFY2(fired, qPrintable(keysym + " did not fire"));
  }

  // Unscaled, frames go to the X server straight from M(0)'s shared memory
  // (unless QT_XCB_NO_MITSHM asks for none); either way the screen shows
  // exactly M(0)'s pixels, also after a window that covered the field has
  // gone. Scaled, the field is painted through Qt.
  void fieldOnScreenIsM0() {
    Main main;
    QVERIFY(main.showWithKeyboard());
    ui::PlayField* field = main.w->playField();
    const qreal scale = main.w->windowHandle()->devicePixelRatio();
    QCOMPARE(field->sharesFrames(), scale == 1.0 && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
    if (scale != 1.0) return;  // the scaled field's blocks are the scale tests' part
    gfx::Surface& m = main.w->game().M[game::FIELD];
    for (int y = 0; y < m.ScaleHeight(); ++y)
      for (int x = 0; x < m.ScaleWidth(); ++x) m.set(x, y, gfx::rgb(x, y, x * 7 + y * 3));
    field->showFrame();
    // Where the inside lies on the screen, from the X server: Qt's own idea
    // of the window's place lags behind the window manager's moves.
    const QPoint offset = field->mapTo(main.w.get(), QPoint(game::kFieldBorder, game::kFieldBorder));
    auto at = [&] { return desktop::x11::screenPosition(main.w->winId()).value_or(QPoint()) + offset; };
    auto mismatches = [&] {
      const QPoint p = at();
      const QImage shown = main.w->screen()->grabWindow(0, p.x(), p.y(), m.ScaleWidth(), m.ScaleHeight()).toImage();
      int wrong = 0;
      for (int y = 0; y < m.ScaleHeight(); ++y)
        for (int x = 0; x < m.ScaleWidth(); ++x) wrong += (shown.pixel(x, y) & 0xFFFFFF) != m.at(x, y);
      return wrong;
    };
    QTRY_COMPARE_WITH_TIMEOUT(mismatches(), 0, kWaitMs);

    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(at() + QPoint(50, 50), QSize(200, 200)));
    ui::setBackground(&cover, Qt::red);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover, kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(mismatches() > 0, kWaitMs);  // the cover is on the screen
    cover.hide();
    QTRY_COMPARE_WITH_TIMEOUT(mismatches(), 0, kWaitMs);
  }

  // Frames of play reach the window as only the parts that changed (a few
  // rectangles a frame): after each one the window holds the whole of M(0),
  // none of an earlier frame's pixels left anywhere. Read from the window
  // itself, after the puts, on the same connection.
  void partialFramesLeaveTheWholeFrame() {
    Main main;
    QVERIFY(main.showWithKeyboard());
    ui::PlayField* field = main.w->playField();
    if (!field->sharesFrames()) QSKIP("frames are painted through Qt here");
    QWidget* inside = field->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(inside);
    QVERIFY(QTest::qWaitForWindowExposed(inside->windowHandle(), kWaitMs));
    game::Game& g = main.w->game();
    const gfx::Surface& m = g.M[game::FIELD];
    auto mismatches = [&] {
      const auto w = xcb_window_t(inside->winId());
      auto* image =
          xcb_get_image_reply(x(),
                              xcb_get_image(x(), XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, std::uint16_t(m.ScaleWidth()),
                                            std::uint16_t(m.ScaleHeight()), ~0u),
                              nullptr);
      if (!image) return -1;
      const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
      int wrong = 0;
      for (int y = 0; y < m.ScaleHeight(); ++y)
        for (int x = 0; x < m.ScaleWidth(); ++x) wrong += (px[y * m.ScaleWidth() + x] & 0xFFFFFF) != m.at(x, y);
      std::free(image);
      return wrong;
    };
    main.v().KEY_RIGHT = 1;  // the hero on the move too
    const long long partialBefore = g.changes.partialFrames();
    for (int frame = 0; frame < 60; ++frame) {
      game::TimerALL_Timer(g);
      field->showFrame();
      const int wrong = mismatches();
      QVERIFY2(wrong == 0, qPrintable(QString("frame %1: %2 pixels not M(0)'s").arg(frame).arg(wrong)));
    }
    QVERIFY(g.changes.partialFrames() - partialBefore > 50);  // not frames put whole
  }

  void heldKeyIsLetGoWhenTheKeyboardGoes() {
    Main main;
    QVERIFY(main.showWithKeyboard());
    QVERIFY(run("xdotool", {"keydown", "Left"}));
    const bool moving = QTest::qWaitFor([&] { return main.v().KEY_LEFT == 1; }, kWaitMs);
    QWidget other;
    other.resize(100, 100);
    other.show();
    desktop::activate(&other);
    const bool gone = QTest::qWaitFor([&] { return hasKeyboard(&other); }, kWaitMs);
    const bool stopped = main.v().KEY_LEFT == 0;
    run("xdotool", {"keyup", "Left"});
    QVERIFY(moving);
    QVERIFY(gone);
    QVERIFY(stopped);
  }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
