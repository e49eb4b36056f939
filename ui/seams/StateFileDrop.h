#pragma once

#include <functional>
#include <string>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

namespace brindlemoor {

// The one local file a drag onto the editor window carries, its name encoded
// for the file system; empty for anything else: several files, a remote
// address, plain text. Nothing here looks at the file itself.
std::string droppedFileName(const QMimeData* data);

// What the editor window does with a drag, which it forwards here from its
// drag events: it takes a drag of one local file, as a copy (or a link),
// never a move, and only while no modal window is up; at the drop it asks for
// the file to be opened once the drop has returned.
class StateFileDrop {
  public:
    using Open = std::function<void(const std::string& fileName)>;

    // open runs from context's event loop, after the drop, unless a modal
    // window has come up by then.
    StateFileDrop(QObject* context, Open open);

    void enter(QDragEnterEvent* event);
    void move(QDragMoveEvent* event);
    void leave();
    void drop(QDropEvent* event);

  private:
    static void take(QDropEvent* event, const std::string& fileName);
    static bool takeAsCopy(QDropEvent* event);

    QObject* context_;
    Open open_;
    // The one file of the drag in progress, read when it entered the window.
    std::string draggedFile_;
};

}  // namespace brindlemoor
