#pragma once

#include "party/Party.h"
#include "ui/forms/frmEditor.h"
#include "ui/seams/ErrorMessages.h"
#include "ui/seams/StateFileDialog.h"

namespace brindlemoor {

// Everything the program owns for its run: the party being edited, the file
// dialog that remembers its file, the message box and the editor window.
class EditorProgram {
  public:
    EditorProgram();

    frmEditor& window() { return editor_; }
    // Shows the editor window centred on the screen, then opens fileName, if
    // not empty, as File > Load would, once the window is up.
    void show(const std::string& fileName = {});

  private:
    PartyState state_;
    QtStateFileDialog dialog_;
    QtErrorMessages messages_;
    frmEditor editor_;
};

// The whole program: the command line, Qt, the editor window and the event
// loop. afterStart, if given, runs once Qt is up and before the window is
// created.
int runEditorProgram(int& argc, char** argv, void (*afterStart)() = nullptr);

}  // namespace brindlemoor
