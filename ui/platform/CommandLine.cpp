/*
 * Turns the program's arguments into a CommandLine without a running application. A
 * QCommandLineParser is given help, version, Qt's own options hidden from the help, and one
 * optional file, and its result picks Help, Version, Error or Run. For Run, the file name is read
 * from the raw argument bytes when they line up with the text, then made absolute against the
 * working directory. argumentList and argumentBytes build those two inputs from the same argv,
 * index for index. printCommandLineText writes the chosen text and returns the exit status.
 */
#include "ui/platform/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "ui/platform/CoreText.h"

namespace brindlemoor {
namespace {

// The options QGuiApplication and QApplication take out of the arguments
// themselves; a session manager restarts programs with -session, for one.
constexpr const char* kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "style",
    "stylesheet",
};
// Qt's options that take no value, registered only so that the parser does not refuse them as
// unknown.
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount"};

// The last part of argv[0], so "/usr/bin/ed" gives "ed". The fixed name is used when there are no
// arguments or that part is empty, as when argv[0] ends in a slash.
QString programName(const QStringList& arguments) {
    const QString name =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    return name.isEmpty() ? QStringLiteral("brindlemoor-editor") : name;
}

QString usageLine(const QString& program) {
    return QStringLiteral("Usage: %1 [options] [file]\n").arg(program);
}

// An Error result with no file: the reason after the program's name, then the usage line and a
// pointer to --help.
CommandLine failure(const QString& program, const QString& reason) {
    return {CommandLine::Action::Error,
            {},
            QStringLiteral("%1: %2\n").arg(program, reason) + usageLine(program) +
                QStringLiteral("Try '%1 --help' for more information.\n").arg(program)};
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const std::string& workingDirectory,
                             const QList<QByteArray>& bytes) {
    const QString program = programName(arguments);

    QCommandLineParser parser;
    // -platform and the other Qt options come with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Edits the party members' numbers in an emulator save state: ZSNES, Snes9x,\n"
        "RetroArch (Snes9x, bsnes-mercury and bsnes cores), Mednafen, bsnes\n"
        "(.bst, .bsz), ares or Mesen 2.\n"
        "Only the party block is written back. A ZSNES or uncompressed state is\n"
        "patched in place; a compressed one is rewritten whole, as a new file\n"
        "that replaces it, and stays compressed the same way.\n"
        "\n"
        "Save writes all four members back. A member shown in the window is\n"
        "written normalised: a value outside its field's range becomes the nearest\n"
        "limit, and each stat's second copy is set to the first. A member never\n"
        "shown is written back exactly as it was read.\n"
        "\n"
        "Keys: Ctrl+O loads a state, Ctrl+S saves it. Ctrl+Tab or Ctrl+PageDown\n"
        "shows the next party member, Ctrl+Shift+Tab or Ctrl+PageUp the previous\n"
        "one, wherever the focus is."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    // Giving each one a value name makes the parser take the next argument as its value, so
    // "-style fusion a.st" leaves only "a.st" as the file. HiddenFromHelp keeps them out of the
    // printed options.
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The save state to open at start."),
                                 QStringLiteral("[file]"));

    // parse, unlike process, neither prints nor exits, so unknown options and missing values come
    // back here as an Error with the parser's own text.
    if (!parser.parse(arguments)) return failure(program, parser.errorText());
    if (parser.isSet(help)) {
        // Qt's first line names the program only when a QCoreApplication runs.
        return {CommandLine::Action::Help,
                {},
                usageLine(program) + parser.helpText().section(QLatin1Char('\n'), 1)};
    }
    // Checked after help, so a line asking for both prints the help.
    if (parser.isSet(version)) {
        return {CommandLine::Action::Version,
                {},
                QStringLiteral("%1 %2\n").arg(program, QStringLiteral(BRINDLEMOOR_VERSION))};
    }

    const QStringList files = parser.positionalArguments();
    // Two file names give an Error whose reason ends "2 were given."
    if (files.size() > 1) {
        return failure(program, QStringLiteral("Only one file can be opened at a time; %1 were "
                                               "given.")
                                    .arg(files.size()));
    }
    CommandLine line;
    if (files.isEmpty()) return line;
    // An empty argument is refused rather than giving a Run with an empty fileName, which would
    // read as no file at all.
    if (files.constFirst().isEmpty())
        return failure(program, QStringLiteral("The file name is empty."));
    std::string name = toCoreFileName(files.constFirst());
    // The last argument that reads as the name is the name: an option's
    // value comes before it, and "--" too.
    if (bytes.size() == arguments.size()) {
        // lastIndexOf searches the whole list, the program's name included, so at 0 means only
        // argv[0] matched and the decoded name stays. In "ed -style a a" the option takes the
        // first "a", and the search finds the second one, at index 3.
        const qsizetype at = arguments.lastIndexOf(files.constFirst());
        if (at > 0) name = bytes.at(at).toStdString();
    }
    // Relative to where the program was started, whatever happens later.
    line.fileName = absoluteCoreFileName(name, workingDirectory);
    return line;
}

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

// The raw bytes at the same indices as argumentList's text, which parseCommandLine needs in order
// to match one to the other.
QList<QByteArray> argumentBytes(int argc, char** argv) {
    QList<QByteArray> bytes;
    for (int i = 0; i < argc; ++i) bytes << QByteArray(argv[i]);
    return bytes;
}

int printCommandLineText(const CommandLine& line) {
    const QByteArray text = line.text.toLocal8Bit();
    // Only Error goes to standard error; Help and Version go to standard output.
    std::FILE* stream = line.action == CommandLine::Action::Error ? stderr : stdout;
    // fflush makes a write that fails late, such as one to a closed or full pipe, count as failed
    // before the status is chosen.
    const bool written = std::fputs(text.constData(), stream) >= 0 && std::fflush(stream) == 0;
    // An Error exits with 2 whether or not its text was written.
    if (line.action == CommandLine::Action::Error) return 2;
    return written ? 0 : 1;  // help that never arrived is no success
}

}  // namespace brindlemoor
