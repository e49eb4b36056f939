/*
 * Converts between Qt's text and the byte names the core takes, built one of two ways. On Windows
 * names are UTF-8 with native separators, joined and cleaned through QDir. Elsewhere they are the
 * file system's bytes, through FileNameBytes and QFile's locale encoding, and are joined as bytes.
 */
#include "ui/platform/CoreText.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "ui/platform/FileNameBytes.h"

namespace brindlemoor {

#if defined(_WIN32)

std::string toCoreFileName(const QString& name) {
    return QDir::toNativeSeparators(name).toStdString();  // UTF-8
}

QString fromCoreText(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

std::string droppedCoreFileName(const QUrl& url) {
    return toCoreFileName(url.toLocalFile());
}

std::string absoluteCoreFileName(const std::string& name, const std::string& workingDirectory) {
    if (workingDirectory.empty()) return name;
    // QDir knows the forms that are neither relative nor absolute: "\\dir"
    // takes the working folder's drive.
    const QDir here(fromCoreText(workingDirectory));
    // cleanPath folds "." and "..": "C:\w" with "..\a.st" gives "C:/a.st", which toCoreFileName
    // turns back to backslashes.
    return toCoreFileName(QDir::cleanPath(here.absoluteFilePath(fromCoreText(name))));
}

std::string coreWorkingDirectory() {
    return toCoreFileName(QDir::currentPath());
}

#else

std::string toCoreFileName(const QString& name) {
    return fileNameBytes(name);
}

std::string droppedCoreFileName(const QUrl& url) {
    return urlFileNameBytes(url);
}

QString fromCoreText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string absoluteCoreFileName(const std::string& name, const std::string& workingDirectory) {
    // Joined as bytes: the working folder's name need not be valid UTF-8.
    if (name.empty() || name.front() == '/' || workingDirectory.empty()) return name;
    const bool slash = workingDirectory.back() == '/';
    return workingDirectory + (slash ? "" : "/") + name;
}

std::string coreWorkingDirectory() {
    // The error_code overload does not throw. When the folder is gone it returns an empty path,
    // and so an empty name.
    std::error_code gone;
    return std::filesystem::current_path(gone).string();
}

#endif

}  // namespace brindlemoor
