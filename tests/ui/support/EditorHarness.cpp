#include "tests/ui/support/EditorHarness.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace brindlemoor::testing {

// The count and FileName are recorded even when the script is empty; an empty script answers
// Cancelled, so an unscripted Load changes nothing. chosen is written only for a Chosen step.
StateFileDialog::Result ScriptedDialog::show(QWidget*, std::string& chosen) {
    ++shown;
    startedFrom.push_back(FileName);
    if (script_.empty()) return Result::Cancelled;
    const Step step = script_.front();
    script_.pop_front();
    if (step.result == Result::Chosen) chosen = step.fileName;
    return step.result;
}

// A call counts as unguarded when no override cursor is set or the top one is not WaitCursor.
void CursorSpyFileIo::note() {
    ++calls;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) ++callsWithoutBusyPointer;
}

// note runs before forwarding, so a call that inner fails still counts.
int CursorSpyFileIo::open(const char* path, int flags) {
    note();
    return inner->open(path, flags);
}
int CursorSpyFileIo::checkRegular(int fd, bool* isRegular) {
    note();
    return inner->checkRegular(fd, isRegular);
}
ssize_t CursorSpyFileIo::pread(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    note();
    return inner->pread(fd, buffer, count, offset);
}
ssize_t CursorSpyFileIo::pwrite(int fd, const void* buffer, std::size_t count,
                                std::int64_t offset) {
    note();
    return inner->pwrite(fd, buffer, count, offset);
}
int CursorSpyFileIo::fsync(int fd) {
    note();
    return inner->fsync(fd);
}
int CursorSpyFileIo::close(int fd) {
    note();
    return inner->close(fd);
}

int CursorSpyFileIo::realPath(const char* path, std::string* resolved) {
    note();
    return inner->realPath(path, resolved);
}

int CursorSpyFileIo::create(const char* path, int flags, mode_t mode) {
    note();
    return inner->create(path, flags, mode);
}

int CursorSpyFileIo::permissions(int fd, mode_t* mode) {
    note();
    return inner->permissions(fd, mode);
}

int CursorSpyFileIo::setPermissions(int fd, mode_t mode) {
    note();
    return inner->setPermissions(fd, mode);
}

int CursorSpyFileIo::rename(const char* from, const char* to) {
    note();
    return inner->rename(from, to);
}

int CursorSpyFileIo::unlink(const char* path) {
    note();
    return inner->unlink(path);
}

QAction* EditorHarness::action(const char* name) const {
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

QTabWidget* EditorHarness::tabs() const {
    return window.findChild<QTabWidget*>(QStringLiteral("tbsOptions"));
}

void EditorHarness::clickTab(int index) const {
    QTabBar* bar = tabs()->tabBar();
    // Clicking the centre of the tab's rectangle goes through the tab bar as a user click would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Both snapshots follow fieldTable order, so two of them compare box by box.
std::vector<QString> EditorHarness::boxTexts() const {
    std::vector<QString> texts;
    for (const FieldRow& row : fieldTable()) texts.push_back(box(row.box)->text());
    return texts;
}

bool EditorHarness::showActive() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The choice is queued before the click because mnuFileLoad_Click asks the dialog during the call;
// an unused choice stays queued for a later show.
void EditorHarness::load(const std::string& fileName) {
    dialog.choose(fileName);
    window.mnuFileLoad_Click();
}

}  // namespace brindlemoor::testing
