#include "ui/CoreText.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace brindlemoor {

#if defined(_WIN32)

std::string toCoreFileName(const QString& name) {
    return QDir::toNativeSeparators(name).toStdString();  // UTF-8
}

QString fromCoreText(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

std::string absoluteCoreFileName(const QString& name, const std::string& workingDirectory) {
    if (workingDirectory.empty()) return toCoreFileName(name);
    // QDir knows the forms that are neither relative nor absolute: "\\dir"
    // takes the working folder's drive.
    const QDir here(fromCoreText(workingDirectory));
    return toCoreFileName(QDir::cleanPath(here.absoluteFilePath(name)));
}

std::string coreWorkingDirectory() {
    return toCoreFileName(QDir::currentPath());
}

#else

std::string toCoreFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString fromCoreText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string absoluteCoreFileName(const QString& name, const std::string& workingDirectory) {
    std::string fileName = toCoreFileName(name);
    // Joined as bytes: the working folder's name need not be valid UTF-8.
    if (fileName.empty() || fileName.front() == '/' || workingDirectory.empty()) return fileName;
    const bool slash = workingDirectory.back() == '/';
    return workingDirectory + (slash ? "" : "/") + fileName;
}

std::string coreWorkingDirectory() {
    std::error_code gone;
    return std::filesystem::current_path(gone).string();
}

#endif

}  // namespace brindlemoor
