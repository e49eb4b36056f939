#pragma once

#include <QString>
#include <string>

class QUrl;

namespace brindlemoor {

// File names are bytes to the system and text to Qt. A name that is not
// valid in the locale's encoding (Latin-1 "caf\xe9.mc4" under UTF-8) reads
// as text with replacement characters, which encode to another name. These
// take the names back to the bytes that name the file.

// A local path as Qt gives it (from the file dialog). A part of it that
// does not name an entry as it encodes is taken as the one entry of its
// folder that reads the same; failing that, the encoded text stays.
std::string fileNameBytes(const QString& path);

// A local file URL's path, from its percent escapes as bytes (a drop).
std::string urlFileNameBytes(const QUrl& url);

}  // namespace brindlemoor
