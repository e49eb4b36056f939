/*
 * Recovers the bytes that name a file from the text Qt holds. The plainly encoded path is used
 * when it exists. Otherwise the path is rebuilt part by part, with each missing part replaced by
 * the single folder entry that decodes to the same text. A dropped URL is decoded from its percent
 * escapes. On Windows both come down to QFile::encodeName.
 */
#include "ui/platform/FileNameBytes.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace brindlemoor {
namespace {

#ifndef _WIN32
bool exists(const QByteArray& path) {
    struct stat status {};
    // lstat, so a symbolic link whose target is gone still counts as an entry.
    return ::lstat(path.constData(), &status) == 0;
}

// The one entry of folder whose name reads as text, or empty.
QByteArray entryReadingAs(const QByteArray& folder, const QString& text) {
    // An empty folder is the start of a relative path, read in the current directory.
    DIR* listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (listing == nullptr) return {};
    QByteArray found;
    int matches = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (QFile::decodeName(entry->d_name) != text) continue;
        found = entry->d_name;
        ++matches;
    }
    ::closedir(listing);
    // No match, or several, gives empty, so an ambiguous name is never guessed.
    return matches == 1 ? found : QByteArray();
}
#endif

}  // namespace

std::string fileNameBytes(const QString& path) {
    QByteArray encoded = QFile::encodeName(path);
#ifndef _WIN32
    if (encoded.isEmpty() || exists(encoded)) return encoded.toStdString();
    // Part by part from the root, so a folder's name may need it too.
    const QStringList parts = path.split(QLatin1Char('/'));
    QByteArray resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) resolved += '/';
        QByteArray part = QFile::encodeName(parts.at(i));
        // Empty parts, from a leading or doubled slash, are kept as they are.
        if (!part.isEmpty() && !exists(resolved + part)) {
            const QByteArray entry = entryReadingAs(resolved, parts.at(i));
            // A part that matches nothing abandons the whole rebuild and returns the plain
            // encoding.
            if (entry.isEmpty()) return encoded.toStdString();
            part = entry;
        }
        resolved += part;
    }
    encoded = resolved;
#endif
    return encoded.toStdString();
}

std::string urlFileNameBytes(const QUrl& url) {
#ifndef _WIN32
    // A URL with a host names a file elsewhere and falls through. FullyEncoded keeps the escapes,
    // so decoding them gives back the bytes the dropping program sent, not text.
    if (url.isLocalFile() && url.host().isEmpty())
        return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
            .toStdString();
#endif
    return QFile::encodeName(url.toLocalFile()).toStdString();
}

}  // namespace brindlemoor
