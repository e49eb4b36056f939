#pragma once

#include <QRect>
#include <QString>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "party/FileIo.h"
#include "party/Party.h"
#include "tests/support/TempFile.h"
#include "ui/ErrorMessages.h"
#include "ui/StateFileDialog.h"
#include "ui/frmEditor.h"

class QIcon;
class QLineEdit;

// Readable values in failure messages.
inline void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << "x" << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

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

  private:
    void note();
};

// Four members with different, recognisable values. Member 2 has a Speed of
// 40 and a second copy of 35; member 4 holds values outside the boxes' ranges.
PartyTable sampleParty();

// Checks that a window icon offers every size from 16 to 256 pixels, each the
// image drawn for that size (:/icons/NAME-SIZE.png), not a scaled one.
void expectIconSet(const QIcon& icon, const char* name);

// A state file: noise around the block, with room after it.
Bytes stateFileBytes(const PartyTable& party, std::uint32_t seed = 7);

// The editor window with its collaborators, as the program wires them.
struct EditorHarness {
    PartyState state;
    ScriptedDialog dialog;
    RecordingMessages messages;
    CursorSpyFileIo io;
    frmEditor window{state, dialog, messages, io};

    QLineEdit* box(Box which) const { return window.box(which); }
    // Shows the window and waits until it is the active one.
    bool showActive();
    // Runs the Load command with the given file picked in the dialog.
    void load(const std::string& fileName);
};

}  // namespace brindlemoor::testing
