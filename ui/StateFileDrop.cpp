/*
 * Turns a drag's MIME data into one local file name, encoded by QFile as the file system's bytes.
 */
#include "ui/StateFileDrop.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace brindlemoor {

std::string droppedFileName(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    // Two or more URLs, or one remote URL, give an empty name.
    if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return {};
    return QFile::encodeName(urls.constFirst().toLocalFile()).toStdString();
}

}  // namespace brindlemoor
