/*
 * Implements the scripted doubles that EditorHarness wires into frmEditor, and the harness
 * helpers. ScriptedDialog and RecordingMessages take queued answers front first and fall back to
 * Cancelled or false once the queue is empty; they and CursorSpyFileIo also count what happened,
 * including whether an override cursor was up at the time. The helpers find widgets by object name
 * and drive the window through QTest or by calling its slots directly.
 */
#include "tests/support/ui/EditorHarness.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace brindlemoor::testing {

StateFileDialog::Result ScriptedDialog::show(QWidget*, const std::string& startFrom,
                                             std::string& chosen) {
    // Counted and recorded before the script is checked, so a showing that an empty script cancels
    // still appears in shown and startedFrom.
    ++shown;
    startedFrom.push_back(startFrom);
    if (script_.empty()) return Result::Cancelled;
    const Step step = script_.front();
    script_.pop_front();
    // For Cancelled and Failed steps chosen is left as the caller passed it.
    if (step.result == Result::Chosen) chosen = step.fileName;
    return step.result;
}

bool RecordingMessages::askOverwrite(QWidget*, const QString& text) {
    asked.push_back(text);
    // Any override cursor counts as busy here, whereas beforeCall below also requires the wait
    // shape.
    if (QGuiApplication::overrideCursor() != nullptr) ++askedWhileBusy;
    if (answers_.empty()) return false;
    const bool overwrite = answers_.front();
    answers_.pop_front();
    return overwrite;
}

void CursorSpyFileIo::beforeCall() {
    ++calls;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // A call counts as unbusy when no override cursor is set or the one set is not Qt::WaitCursor.
    if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) ++callsWithoutBusyPointer;
}

QAction* EditorHarness::action(const char* name) const {
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

QTabWidget* EditorHarness::tabs() const {
    return window.findChild<QTabWidget*>(QStringLiteral("tbsOptions"));
}

void EditorHarness::clickTab(int index) const {
    QTabBar* bar = tabs()->tabBar();
    // Clicks the centre of the tab's own rectangle so the tab bar sees an ordinary mouse press
    // rather than a programmatic index change.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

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

void EditorHarness::load(const std::string& fileName) {
    // The choice is queued before the command runs, because the command asks the dialog for the
    // file while it runs.
    dialog.choose(fileName);
    window.mnuFileLoad_Click();
}

}  // namespace brindlemoor::testing
