#pragma once

#include <QString>
#include <string>

namespace brindlemoor {

// The core libraries take file names, and give back messages, as bytes. On
// Linux these are the file system's own bytes, as QFile encodes them. On
// Windows they are UTF-8, which the core turns into the UTF-16 names Windows
// files by: no name goes through the ANSI code page, where any character
// outside it would become '?'.

// A name from Qt (a dialog, a drop, the command line) as the core takes it.
// On Windows the separators become backslashes, as the long-path form needs.
std::string toCoreFileName(const QString& name);

// A name or message from the core, for the screen.
QString fromCoreText(const std::string& bytes);

// name made absolute against workingDirectory (a core name), unless it is
// absolute already or workingDirectory is empty.
std::string absoluteCoreFileName(const QString& name, const std::string& workingDirectory);

// The folder the program was started in, as a core name; empty if it has gone.
std::string coreWorkingDirectory();

}  // namespace brindlemoor
