#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>

namespace brindlemoor {

// What the program was asked to do at start:
//   brindlemoor-editor [--help] [--version] [file]
struct CommandLine {
    enum class Action {
        Run,      // open the window, then the file if one was named
        Help,     // print text to standard output, open nothing
        Version,  // likewise
        Error,    // print text to standard error, open nothing, fail
    };

    Action action = Action::Run;
    // The state to open, made absolute against the working directory and
    // encoded for the file system; empty when none was named.
    std::string fileName;
    // What to print for Help, Version and Error.
    QString text;
};

// Reads the arguments as given to main, the program's name first. Qt's own
// options (-style, -session and the like) are let through for QApplication.
// Needs no QCoreApplication, so --help works without a display. The file
// name is taken from bytes, the same arguments as main got them, when given:
// a name that is not valid in the locale's encoding reads as text with
// replacement characters, and would encode to another name.
CommandLine parseCommandLine(const QStringList& arguments, const std::string& workingDirectory,
                             const QList<QByteArray>& bytes = {});

// The process's arguments as parseCommandLine takes them: as text, and as
// the bytes they are.
QStringList argumentList(int argc, char** argv);
QList<QByteArray> argumentBytes(int argc, char** argv);

// Prints what the command line asks for and returns the exit status.
int printCommandLineText(const CommandLine& line);

}  // namespace brindlemoor
