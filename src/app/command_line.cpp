#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace app {

namespace {

const QString kProgram = QStringLiteral("nuporo");

// Qt's own options, which QApplication takes out of argv itself: the parser
// must know them only to let them by, and which of them take a value.
constexpr std::initializer_list<const char*> kQtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "qmljsdebugger",
    // X11
    "display", "geometry", "name", "title", "visual"};
constexpr std::initializer_list<const char*> kQtFlagOptions = {"reverse", "widgetcount", "testability", "nograb",
                                                               "dograb"};

QString error(const QString& what) {
  return kProgram + QStringLiteral(": ") + what + QStringLiteral(" (see '") + kProgram + QStringLiteral(" --help')");
}

// The argument as it was typed, for an unknown option that the parser
// names without its dashes or value.
QString typed(const QStringList& arguments, const QString& name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString bare = arguments[i];
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    bare = bare.section(QLatin1Char('='), 0, 0);
    if (bare == name) return arguments[i].section(QLatin1Char('='), 0, 0);
  }
  return QStringLiteral("--") + name;
}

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

QString parseError(const QCommandLineParser& parser, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) return QStringLiteral("unknown option '%1'").arg(typed(arguments, unknown.first()));
  QString what = parser.errorText();  // "Missing value after '--scale'."
  if (what.contains(QStringLiteral("scale'"))) return QStringLiteral("--scale needs a number from 1 to 4");
  for (const char* option : {"record", "replay"})
    if (what.contains(QStringLiteral("%1'").arg(QLatin1String(option))))
      return QStringLiteral("--%1 needs a file name").arg(QLatin1String(option));
  if (what.endsWith(QLatin1Char('.'))) what.chop(1);
  if (!what.isEmpty()) what[0] = what[0].toLower();
  return what;
}

bool readScale(const QString& text, double& scale) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value) || value < kMinScale || value > kMaxScale) return false;
  scale = value;
  return true;
}

}  // namespace

QStringList argumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options are single-dash words (-platform); ours take one or two dashes.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Nuporo, a small arcade shooter. Steer with the arrow keys or a game controller's\n"
      "d-pad or left stick, fire with Z or the controller's south button. P, Pause or the\n"
      "controller's Back pause the game (the help window), M mutes and unmutes."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption scale(QStringLiteral("scale"),
                                 QStringLiteral("Show every window N times as large, N from 1 to 4 (fractions such "
                                                "as 1.5 too); the play field's pixels become N x N blocks."),
                                 QStringLiteral("N"));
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
  parser.addOptions({help, version, scale, record, replay});
  addQtOptions(parser);

  CommandLine outcome;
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
                   QStringLiteral("\nQt's own options, such as -platform NAME, -style NAME and -stylesheet FILE,\n"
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
  if (parser.isSet(record)) outcome.record = parser.values(record).constLast();
  if (parser.isSet(replay)) outcome.replay = parser.values(replay).constLast();
  if (parser.isSet(record) && outcome.record.isEmpty()) return fail(QStringLiteral("--record needs a file name"));
  if (parser.isSet(replay) && outcome.replay.isEmpty()) return fail(QStringLiteral("--replay needs a file name"));
  if (parser.isSet(scale)) {
    const QString value = parser.values(scale).constLast();
    if (!readScale(value, outcome.scale))
      return fail(QStringLiteral("--scale takes a number from 1 to 4, not '%1'").arg(value));
  }
  return outcome;
}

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

void applyScale(double scale) {
  if (scale == 1.0) return;
  bool ok = false;
  double own = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  if (!ok || !std::isfinite(own) || own <= 0) own = 1.0;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(own * scale, 'g', 8));
}

}  // namespace app
