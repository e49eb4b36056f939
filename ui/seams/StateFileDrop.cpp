#include "ui/seams/StateFileDrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <utility>

#include "ui/platform/CoreText.h"

namespace brindlemoor {

std::string droppedFileName(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return {};
    return droppedCoreFileName(urls.constFirst());
}

StateFileDrop::StateFileDrop(QObject* context, Open open)
    : context_(context), open_(std::move(open)) {}

void StateFileDrop::enter(QDragEnterEvent* event) {
    draggedFile_ = droppedFileName(event->mimeData());
    take(event, draggedFile_);
}

void StateFileDrop::move(QDragMoveEvent* event) {
    take(event, draggedFile_);
}

void StateFileDrop::leave() {
    draggedFile_.clear();
}

void StateFileDrop::drop(QDropEvent* event) {
    std::string fileName = droppedFileName(event->mimeData());
    // Under X11 Qt reads the data again at the drop, and that read can come
    // back empty although the drag carried one file; the drag is the same,
    // so the name read when it entered stands.
    if (fileName.empty() && event->mimeData()->urls().isEmpty()) fileName = draggedFile_;
    draggedFile_.clear();
    take(event, fileName);
    if (!event->isAccepted()) return;
    // Opened once the drop has returned, so the program the file came from
    // is not held up by the load or by a message about it.
    QMetaObject::invokeMethod(
        context_,
        [open = open_, fileName] {
            if (QApplication::activeModalWidget() == nullptr) open(fileName);
        },
        Qt::QueuedConnection);
}

void StateFileDrop::take(QDropEvent* event, const std::string& fileName) {
    // Only the shape of the data counts here: no file is looked at while the
    // user drags, so a slow disk can't hold up the drag.
    if (QApplication::activeModalWidget() == nullptr && !fileName.empty() && takeAsCopy(event)) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool StateFileDrop::takeAsCopy(QDropEvent* event) {
    // Never a move: a file manager would delete the file it thinks we moved.
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions().testFlag(action)) {
            event->setDropAction(action);
            return true;
        }
    }
    return false;
}

}  // namespace brindlemoor
