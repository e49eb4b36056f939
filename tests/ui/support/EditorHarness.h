#pragma once

#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "party/FileIo.h"
#include "party/Party.h"
#include "ui/ErrorMessages.h"
#include "ui/StateFileDialog.h"
#include "ui/frmEditor.h"

class QAction;
class QLineEdit;
class QTabWidget;

namespace brindlemoor::testing {

// A file dialog that answers from a script instead of showing anything.
class ScriptedDialog final : public StateFileDialog {
  public:
    void choose(std::string fileName) { script_.push_back({Result::Chosen, std::move(fileName)}); }
    void cancel() { script_.push_back({Result::Cancelled, {}}); }
    void fail() { script_.push_back({Result::Failed, {}}); }

    Result show(QWidget* owner, std::string& chosen) override;

    int shown = 0;
    // FileName as it stood each time the dialog opened.
    std::vector<std::string> startedFrom;

  private:
    struct Step {
        Result result;
        std::string fileName;
    };
    std::deque<Step> script_;
};

class RecordingMessages final : public ErrorMessages {
  public:
    void showError(QWidget*, const QString& text) override { shown.push_back(text); }
    std::vector<QString> shown;
};

// Passes each call on to another FileIo and notes whether the busy pointer
// was up while the file was being accessed.
class CursorSpyFileIo final : public FileIo {
  public:
    FileIo* inner = &systemFileIo();
    int calls = 0;
    int callsWithoutBusyPointer = 0;

    int open(const char* path, int flags) override;
    int checkRegular(int fd, bool* isRegular) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int realPath(const char* path, std::string* resolved) override;
    int create(const char* path, int flags, mode_t mode) override;
    int permissions(int fd, mode_t* mode) override;
    int setPermissions(int fd, mode_t mode) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

  private:
    void note();
};

// The editor window with its collaborators, as the program wires them.
struct EditorHarness {
    PartyState state;
    ScriptedDialog dialog;
    RecordingMessages messages;
    CursorSpyFileIo io;
    frmEditor window{state, dialog, messages, io};

    QLineEdit* box(Box which) const { return window.box(which); }
    // The menu command of that object name ("mnuFileSave").
    QAction* action(const char* name) const;
    QTabWidget* tabs() const;
    // Clicks the tab as the user would.
    void clickTab(int index) const;
    // The texts of the fifteen boxes, in field-table order.
    std::vector<QString> boxTexts() const;
    // Shows the window and waits until it is the active one.
    bool showActive();
    // Runs the Load command with the given file picked in the dialog.
    void load(const std::string& fileName);
};

}  // namespace brindlemoor::testing
