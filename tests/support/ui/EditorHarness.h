#pragma once

#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "party/Party.h"
#include "tests/support/ForwardingFileIo.h"
#include "ui/forms/frmEditor.h"
#include "ui/seams/ErrorMessages.h"
#include "ui/seams/StateFileDialog.h"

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

    Result show(QWidget* owner, const std::string& startFrom, std::string& chosen) override;

    int shown = 0;
    // The name the dialog started from each time it opened.
    std::vector<std::string> startedFrom;

  private:
    struct Step {
        Result result;
        std::string fileName;
    };
    std::deque<Step> script_;
};

// Records the messages, and answers the overwrite question from a script:
// Cancel, the box's default, once the script runs out.
class RecordingMessages final : public ErrorMessages {
  public:
    void showError(QWidget*, const QString& text) override { shown.push_back(text); }
    bool askOverwrite(QWidget*, const QString& text) override;

    void answerOverwrite() { answers_.push_back(true); }
    void answerCancel() { answers_.push_back(false); }

    std::vector<QString> shown;
    std::vector<QString> asked;
    // Questions asked while the busy pointer was up.
    int askedWhileBusy = 0;

  private:
    std::deque<bool> answers_;
};

// Passes each call on to another FileIo and notes whether the busy pointer
// was up while the file was being accessed.
class CursorSpyFileIo final : public ForwardingFileIo {
  public:
    int calls = 0;
    int callsWithoutBusyPointer = 0;

  protected:
    void beforeCall() override;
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
