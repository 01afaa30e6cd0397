#include "ui/title_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/activation.h"
#include "look/colours.h"
#include "look/controls.h"
#include "look/fonts.h"
#include "ui/program.h"

namespace ui {

namespace {

constexpr QSize kClientSize{418, 222};
const QColor kLightCyan{128, 255, 255};
const QColor kDarkRed{192, 0, 0};
const QColor kCyan{0, 255, 255};

QLineEdit* addTextBox(QWidget* parent, const QString& name, const QRect& box, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(box);
  // The addresses are there to be selected and copied, not changed.
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->setCursorPosition(0);
  return edit;
}

void addLine(QWidget* parent, const QString& name, const QRect& box, const QColor& colour) {
  auto* line = new QWidget(parent);
  line->setObjectName(name);
  line->setGeometry(box);
  setBackground(line, colour);
}

}  // namespace

TitleWindow::TitleWindow(std::function<void(std::string_view)> music, std::function<void()> startMain, QWidget* parent)
    : FramedWindow(QStringLiteral("About"), kClientSize, true, kLightCyan, parent),
      music_(std::move(music)),
      startMain_(std::move(startMain)) {
  buildControls(client());
  Form_Load();
}

void TitleWindow::buildControls(QWidget* client) {
  const QFont font = defaultWindowFont();
  const QColor text = syscolor::ButtonText;

  // Created in tab order, OK first.
  Command1 = new QPushButton(QStringLiteral("OK"), client);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(161, 189, 92, 22);
  QPalette palette = Command1->palette();
  palette.setColor(QPalette::Button, kCyan);
  Command1->setPalette(palette);
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &TitleWindow::Command1_Click);

  // The pop face has tall line spacing; centred, its glyphs fit the box.
  addLabel(client, QStringLiteral("lblmein"), {98, 14, 207, 24}, QStringLiteral("ヌポロ的空中飛行"),
           pointFont(kPopFace, 18), kDarkRed, Qt::AlignLeft | Qt::AlignVCenter);
  addLabel(client, QStringLiteral("Label1"), {175, 49, 58, 12}, kMaker, font, text);
  addLabel(client, QStringLiteral("Label2"), {21, 70, 382, 16},
           QStringLiteral("ホームページに来て、掲示板に何か書き込んでくれ～"), pointFont(kPGothic, 12, true), text);
  addLabel(client, QStringLiteral("Label3"), {77, 105, 69, 12}, QStringLiteral("ホームページ"), font, text);
  auto* Text1 =
      addTextBox(client, QStringLiteral("Text1"), {154, 105, 183, 18}, QStringLiteral("https://nuporo.example/"));
  addLabel(client, QStringLiteral("Label4"), {112, 133, 33, 12}, QStringLiteral("メール"), font, text);
  auto* Text2 = addTextBox(client, QStringLiteral("Text2"), {154, 133, 183, 18}, QStringLiteral("nuporo@example.com"));
  addLabel(client, QStringLiteral("Label5"), {63, 168, 294, 12},
           QStringLiteral("この他にも、各種ゴミみたいなソフトを取り扱っております。"), font, kDarkRed);

  // A light top and left, a dark bottom and right around the two address rows.
  addLine(client, QStringLiteral("Line3"), {70, 91, 280, 1}, syscolor::ActiveBorder);
  addLine(client, QStringLiteral("Line4"), {70, 91, 1, 70}, syscolor::ActiveBorder);
  addLine(client, QStringLiteral("Line1"), {70, 161, 281, 1}, syscolor::WindowText);
  addLine(client, QStringLiteral("Line2"), {350, 91, 1, 71}, syscolor::WindowText);

  setTabOrder(Command1, Text1);
  setTabOrder(Text1, Text2);
  Command1->setFocus();
}

void TitleWindow::Form_Load() {
  // The music below opens its file by bare name, in the data folder.
  makeDataDirCurrent();
  startTitleMusic(music_);
}

void TitleWindow::startTitleMusic(const std::function<void(std::string_view)>& music) {
  music("close all");
  music("open s1.mid");
  music("play s1.mid");
}

void TitleWindow::startGameMusic(const std::function<void(std::string_view)>& music) {
  music("close all");
  music("open Bg.mid");
  music("play Bg.mid");
}

void TitleWindow::Command1_Click() {
  if (clicked_) return;
  clicked_ = true;
  // Keep our own copies: the window is on its way out.
  const auto music = music_;
  const auto startMain = startMain_;

  // Gone before any other window of ours opens (the main window, or the
  // error box of a missing record). The version window hands the keyboard
  // to the main window beneath it; the first window of the run leaves it
  // waiting for the main window, so that the window manager never hands it
  // to the program the game was started from.
  if (!isModal()) desktop::holdKeyboardAfter(this);
  dismiss();
  startMain();
  startGameMusic(music);
}

void TitleWindow::reject() { Command1_Click(); }

}  // namespace ui
