/*
 * Shows the score of a played or replayed game and, for a played one, compares it with
 * game::HISCORE and tries to store a higher one. Both constructors lay out the controls first and
 * then fill in the texts. A record that could not be stored waits in heldRecord_ until "終わる" is
 * clicked, which writes it and ends the process. "御褒美" checks the score and either opens the
 * reward window or says what score it takes.
 */
#include "ui/result_window.h"

#include <QLabel>
#include <QPushButton>

#include "desktop/held_keys.h"
#include "desktop/placement.h"
#include "desktop/title_bar.h"
#include "game/state.h"
#include "hiscore/record.h"
#include "look/colours.h"
#include "look/controls.h"
#include "look/fonts.h"
#include "look/message_box.h"
#include "ui/hiscore_file.h"
#include "ui/program.h"
#include "ui/reward_window.h"

namespace ui {

namespace {

const QColor kRed{255, 0, 0};
const QColor kLightCyan{128, 255, 255};
// Both the test and the message use this value: 299 gets the message, 300 opens the reward window.
constexpr int kRewardScore = 300;

QPushButton* addButton(QWidget* parent, const QString& name, const QRect& box, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(box);
  // The window's own dark background is no part of a button.
  QPalette palette = button->palette();
  palette.setColor(QPalette::Window, syscolor::ButtonFace);
  button->setPalette(palette);
  return button;
}

}  // namespace

// The parameter hides the function of the same name, so the default path is fetched as
// ui::hiscorePath().
ResultWindow::ResultWindow(std::function<void()> releaseSheet, QWidget* parent, std::string hiscorePath)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      releaseSheet_(std::move(releaseSheet)),
      hiscorePath_(hiscorePath.empty() ? ui::hiscorePath() : std::move(hiscorePath)) {
  build();
  Form_Load();
}

// hiscorePath_ stays empty here: with replayedScore_ set, even to 0, Form_Load returns before the
// write that would use it, and heldRecord_ is never set.
ResultWindow::ResultWindow(std::function<void()> releaseSheet, Replayed replayed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      releaseSheet_(std::move(releaseSheet)),
      replayedScore_(replayed.score) {
  build();
  Form_Load();
}

void ResultWindow::build() {
  setObjectName(QStringLiteral("frmend"));
  setWindowTitle(QStringLiteral("残念…"));
  setFont(defaultWindowFont());
  setBackground(this, syscolor::ButtonText);
  resize(312, 155);

  const auto align = Qt::AlignHCenter | Qt::AlignTop;
  addLabel(this, QStringLiteral("Label1"), {56, 21, 216, 16}, {}, pointFont(kMincho, 12, true), kRed, align);
  addLabel(this, QStringLiteral("Label2"), {42, 49, 233, 15}, {}, pointFont(kPGothic, 11.25, true), kLightCyan);
  addLabel(this, QStringLiteral("Label3"), {42, 77, 239, 16}, {}, pointFont(kPGothic, 12, true, true),
           syscolor::HighlightText, align);

  auto* Command1 = addButton(this, QStringLiteral("Command1"), {49, 105, 85, 36}, QStringLiteral("終わる"));
  auto* Command2 = addButton(this, QStringLiteral("Command2"), {161, 105, 99, 36}, QStringLiteral("御褒美"));
  connect(Command1, &QPushButton::clicked, this, &ResultWindow::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &ResultWindow::Command2_Click);
  setTabOrder(Command1, Command2);
  Command1->setDefault(true);
  Command1->setFocus();

  desktop::setTitleBar(this, desktop::TitleBar::CaptionOnly);
  desktop::centreOnScreen(this);
  desktop::ignoreKeysHeldBefore(this);
}

// Finds the labels by the object names build() gave them and uses the pointers unchecked, so
// build() must run first and the names must agree.
void ResultWindow::Form_Load() {
  findChild<QLabel*>(QStringLiteral("Label1"))->setText(QStringLiteral("今回の得点は%1点でした。").arg(score()));
  // A replay's game set no record and reads none: the two lines stay empty.
  if (replayedScore_) return;
  findChild<QLabel*>(QStringLiteral("Label2"))
      ->setText(QStringLiteral("今までのハイスコアは%1点です。").arg(game::HISCORE));
  auto* Label3 = findChild<QLabel*>(QStringLiteral("Label3"));
  // Only a strictly higher score is a record: 250 against a stored 250 gets the other verdict and
  // writes nothing.
  if (game::HISCORE < game::SCORE) {
    Label3->setText(QStringLiteral("新記録樹立!!"));
    if (!tryHiscoreWrite(hiscorePath_, game::SCORE)) keepForRetry();
  } else {
    Label3->setText(QStringLiteral("だめだめね。"));
  }
}

// Another program holds the file: the window says so below its buttons,
// grown to make room, and the score waits for "終わる".
void ResultWindow::keepForRetry() {
  heldRecord_ = game::SCORE;
  auto* note =
      addLabel(this, QStringLiteral("Label4"), {8, 149, 296, 48},
               QStringLiteral("ほかのプログラムがハイスコアのファイルを使っていて、新記録を保存できませんでした。"
                              "「終わる」を押すと、もう一度保存します。"),
               pointFont(kPGothic, 9), syscolor::HighlightText);
  note->setWordWrap(true);
  // The buttons end at 105 + 36 = 141 and the note covers 149 to 197, so a height of 205 instead
  // of 155 leaves 8 pixels below it.
  resize(width(), 205);
}

void ResultWindow::Command1_Click() {
  // The last try: a failure now is reported, and the program ends with it.
  if (heldRecord_) HISCORE_WRITE(hiscorePath_, *heldRecord_);
  hide();
  // endProgram runs no destructors and does not return, so the sheet must be let go, and a held
  // record written, before it.
  if (releaseSheet_) releaseSheet_();
  endProgram(0);
}

void ResultWindow::Command2_Click() {
  // This is the score of this game or of the replay, not the stored high score.
  if (score() < kRewardScore) {
    showMessage(
        this,
        QStringLiteral("御褒美は、%1点以上のハイスコアを出したときにご利用いただくことができます。").arg(kRewardScore),
        QMessageBox::Information);
    return;
  }
  RewardWindow reward(this);
  reward.exec();
}

}  // namespace ui
