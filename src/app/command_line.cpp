/*
 * Turns main()'s arguments into a single outcome and then acts on it. Raw bytes first become text
 * that can be turned back into the same bytes; QCommandLineParser reads that text, and the result
 * says to play, print or fail. The file names go back to bytes on the way out, while printed text
 * stays a QString until report() writes it. Nothing is kept between calls except the environment
 * variable that applyScale() changes, which has to happen before Qt reads it.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace app {

namespace {

const QString kProgram = QStringLiteral("nuporo");

// "1 to 4", for the texts that tell the player what --scale takes.
QString scaleRange() { return QStringLiteral("%1 to %2").arg(kMinScale).arg(kMaxScale); }

// Qt's own options, which QApplication takes out of argv itself: the parser
// must know them only to let them by, and which of them take a value.
constexpr std::initializer_list<const char*> kQtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session", "style", "stylesheet", "qmljsdebugger",
    // X11
    "display", "geometry", "name", "title", "visual"};
// A name listed here takes no value: the word after it would count as a positional argument and be
// refused.
constexpr std::initializer_list<const char*> kQtFlagOptions = {"reverse", "widgetcount", "testability", "nograb",
                                                               "dograb"};

QString error(const QString& what) {
  return kProgram + QStringLiteral(": ") + what + QStringLiteral(" (see '") + kProgram + QStringLiteral(" --help')");
}

// The argument as it was typed, for an unknown option that the parser
// names without its dashes or value.
QString typed(const QStringList& arguments, const QString& name) {
  // Starts at 1 to pass over the program's name.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    // Dashes and any "=value" are cut for the comparison only, so for the name "foo" an argument
    // "-foo=3" is given back as "-foo".
    QString bare = arguments[i];
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    bare = bare.section(QLatin1Char('='), 0, 0);
    if (bare == name) return arguments[i].section(QLatin1Char('='), 0, 0);
  }
  return QStringLiteral("--") + name;
}

// With "platform" known to take a value, "-platform offscreen" uses up both words; otherwise the
// option would be unknown and "offscreen" a stray argument.
void addQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtValueOptions) {
    QCommandLineOption qt(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    qt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption qt(QString::fromLatin1(name));
    qt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt);
  }
}

// Unknown options are looked at first, as the parser names them in a list. Other failures are
// recognised by the option's name in the parser's own message, with the closing quote marking
// where the name ends.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) return QStringLiteral("unknown option '%1'").arg(typed(arguments, unknown.first()));
  QString what = parser.errorText();  // "Missing value after '--scale'."
  if (what.contains(QStringLiteral("scale'")))
    return QStringLiteral("--scale needs a number from %1").arg(scaleRange());
  for (const char* option : {"record", "replay"})
    if (what.contains(QStringLiteral("%1'").arg(QLatin1String(option))))
      return QStringLiteral("--%1 needs a file name").arg(QLatin1String(option));
  // The message lands between "nuporo: " and a closing hint in brackets, so it loses its full stop
  // and its capital.
  if (what.endsWith(QLatin1Char('.'))) what.chop(1);
  if (!what.isEmpty()) what[0] = what[0].toLower();
  return what;
}

// Reads with the C locale, so "1.5" means the same whatever the user's language. The isfinite test
// matters for NaN, which is neither below the least nor above the greatest scale and would pass
// both comparisons. On failure `scale` keeps its old value.
bool readScale(const QString& text, double& scale) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value) || value < kMinScale || value > kMaxScale) return false;
  scale = value;
  return true;
}

QString argumentText(std::string_view bytes) {
  // The least value of a sequence of each length; anything below it is an
  // overlong form.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  QString text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // Length 0 marks a byte that cannot begin a sequence: a continuation byte (0x80 to 0xBF) or
    // 0xF8 and above.
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // For two bytes the mask is 0x7F >> 2 = 0x1F. C3 A9 thus starts as 3, and the loop makes it (3
    // << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);  // the lead's bits of the value
    // Checked before the loop, which would otherwise read past the end on a sequence cut short.
    bool valid = length > 0 && at + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[at + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Surrogates written as UTF-8 must be refused too: ED B2 80 would decode to U+DC80, which
    // argumentBytes() takes for the single byte 0x80.
    valid = valid && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) {
      // ASCII bytes are valid by themselves, so only 0x80 to 0xFF get here and the result lies in
      // U+DC80 to U+DCFF. Just one byte is passed over; those after it are tried afresh as the
      // start of a sequence.
      text += QChar(char16_t(0xDC00 + lead));
      ++at;
      continue;
    }
    text += QString::fromUcs4(&c, 1);
    at += length;
  }
  return text;
}

}  // namespace

// The program's name stays at index 0, where the parser expects it and skips it.
QStringList argumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << argumentText(argv[i]);
  return list;
}

std::string argumentBytes(const QString& argument) {
  std::string bytes;
  for (qsizetype i = 0; i < argument.size(); ++i) {
    const char16_t u = argument[i].unicode();
    // Pairs must be tested before lone units, since the second half of a real character can fall
    // in the escape range: U+1F480 is D83D DC80, and taken singly its DC80 would come out as the
    // byte 0x80.
    if (QChar::isHighSurrogate(u) && i + 1 < argument.size() && QChar::isLowSurrogate(argument[i + 1].unicode())) {
      bytes += QStringView(argument).mid(i, 2).toUtf8().toStdString();
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      bytes += char(u - 0xDC00);
    } else {
      bytes += QStringView(argument).mid(i, 1).toUtf8().toStdString();
    }
  }
  return bytes;
}

// The order of the checks decides what wins. A parse error beats --help, --help beats --version,
// and both beat stray arguments and clashing options, so "--help foo" prints the help but "--help
// --foo" fails.
CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options are single-dash words (-platform); ours take one or two dashes.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Nuporo, a small arcade shooter. Steer with the arrow keys or a game controller's\n"
                     "d-pad or left stick, fire with Z or the controller's south button. P, Pause or the\n"
                     "controller's Back pause the game (the help window), M mutes and unmutes."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption scale(QStringLiteral("scale"),
                                 QStringLiteral("Show every window N times as large, N from %1 (fractions such "
                                                "as 1.5 too); the play field's pixels become N x N blocks.")
                                     .arg(scaleRange()),
                                 QStringLiteral("N"));
  const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                      QStringLiteral("Start the game in full screen: the play field at the largest "
                                                     "whole scale that fits the screen, on black. F11 goes in and "
                                                     "out of full screen, Esc leaves it."));
  const QCommandLineOption record(QStringLiteral("record"),
                                  QStringLiteral("Record the game in FILE, to be shown again with --replay; the "
                                                 "recording is kept in FILE.part as it goes and put in place when "
                                                 "the game ends or the player quits."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption replay(QStringLiteral("replay"),
                                  QStringLiteral("Show the game recorded in FILE again, frame for frame, instead of "
                                                 "playing; the keys steer nothing, P pauses, M mutes. Exits with "
                                                 "status 1 when the game does not come out as recorded."),
                                  QStringLiteral("FILE"));
  parser.addOptions({help, version, scale, fullScreen, record, replay});
  addQtOptions(parser);

  CommandLine outcome;
  // Gives back a copy with whatever was filled in so far, so after an Error only the action and
  // text count.
  auto fail = [&outcome](const QString& what) {
    outcome.action = CommandLine::Action::Error;
    outcome.text = error(what);
    return outcome;
  };

  if (!parser.parse(arguments)) return fail(parseError(parser, arguments));
  if (parser.isSet(help)) {
    outcome.action = CommandLine::Action::Help;
    // The parser's usage line names whatever started us; the program's name is fixed.
    const QString options = parser.helpText().section(QLatin1Char('\n'), 1);
    outcome.text = QStringLiteral("Usage: ") + kProgram + QStringLiteral(" [options]\n") + options +
                   QStringLiteral(
                       "\nQt's own options, such as -platform NAME, -style NAME and -stylesheet FILE,\n"
                       "work as in any Qt program. See nuporo(6) for the keys and files.\n");
    return outcome;
  }
  if (parser.isSet(version)) {
    outcome.action = CommandLine::Action::Version;
    outcome.text = kProgram + QLatin1Char(' ') + QStringLiteral(NUPORO_VERSION) + QLatin1Char('\n');
    return outcome;
  }
  if (!parser.positionalArguments().isEmpty())
    return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
  if (parser.isSet(record) && parser.isSet(replay))
    return fail(QStringLiteral("--record and --replay cannot be used together"));
  // When an option is repeated the last value wins; isSet() ensures that the list is not empty.
  if (parser.isSet(record)) outcome.record = argumentBytes(parser.values(record).constLast());
  if (parser.isSet(replay)) outcome.replay = argumentBytes(parser.values(replay).constLast());
  // "--record=" does have a value as far as the parser is concerned, an empty one, so it has to be
  // caught here.
  if (parser.isSet(record) && outcome.record.empty()) return fail(QStringLiteral("--record needs a file name"));
  if (parser.isSet(replay) && outcome.replay.empty()) return fail(QStringLiteral("--replay needs a file name"));
  outcome.fullScreen = parser.isSet(fullScreen);
  if (parser.isSet(scale)) {
    const QString value = parser.values(scale).constLast();
    if (!readScale(value, outcome.scale))
      return fail(QStringLiteral("--scale takes a number from %1, not '%2'").arg(scaleRange(), value));
    // Needed beside the number, as "--scale 1" leaves `scale` at its default and could not be told
    // from no option at all.
    outcome.scaleGiven = true;
  }
  return outcome;
}

// Error texts get their newline here, while the help and version texts bring their own.
int report(const CommandLine& outcome) {
  const QByteArray text = outcome.text.toUtf8();
  if (outcome.action == CommandLine::Action::Error) {
    std::fprintf(stderr, "%s\n", text.constData());
    return 2;
  }
  std::fputs(text.constData(), stdout);
  std::fflush(stdout);
  return 0;
}

// The user's factor is multiplied, not replaced: 2 in the environment with a scale of 1.5 gives 3.
// A factor that is unset, unreadable, zero or negative counts as 1. Call it once, because a second
// call would multiply its own result again, 1.5 becoming 2.25.
void applyScale(double scale) {
  if (scale == 1.0) return;
  bool ok = false;
  double own = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  if (!ok || !std::isfinite(own) || own <= 0) own = 1.0;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(own * scale, 'g', 8));
}

}  // namespace app
