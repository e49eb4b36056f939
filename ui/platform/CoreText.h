#pragma once

#include <QString>
#include <string>

class QUrl;

namespace brindlemoor {

// The core libraries take file names, and give back messages, as bytes. On
// Linux these are the file system's own bytes, as QFile encodes them. On
// Windows they are UTF-8, which the core turns into the UTF-16 names Windows
// files by: no name goes through the ANSI code page, where any character
// outside it would become '?'.

// A name from Qt (the file dialog, the command line) as the core takes it.
// On Windows the separators become backslashes, as the long-path form needs;
// on Linux a name that is not valid in the locale's encoding is taken back to
// the bytes that name the file (fileNameBytes).
std::string toCoreFileName(const QString& name);

// A dropped local file's name as the core takes it.
std::string droppedCoreFileName(const QUrl& url);

// A name or message from the core, for the screen.
QString fromCoreText(const std::string& bytes);

// A core name made absolute against workingDirectory (a core name too),
// unless it is absolute already or workingDirectory is empty.
std::string absoluteCoreFileName(const std::string& name, const std::string& workingDirectory);

// Whether main's argv can lose characters of a name, so the file is named
// again from Qt's list once it runs: on Windows argv is in the ANSI code
// page, while Qt reads the command line as Windows keeps it, in UTF-16. On
// Linux argv holds the names' own bytes.
#if defined(_WIN32)
inline constexpr bool kArgvMayLoseCharacters = true;
#else
inline constexpr bool kArgvMayLoseCharacters = false;
#endif

// The folder the program was started in, as a core name; empty if it has gone.
std::string coreWorkingDirectory();

}  // namespace brindlemoor
