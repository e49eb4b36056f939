#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "fields/FieldTable.h"
#include "party/FileIo.h"
#include "party/OpenState.h"
#include "party/Party.h"
#include "ui/seams/LineEditTextBox.h"
#include "ui/seams/QtBusyPointer.h"
#include "ui/seams/StateFileDrop.h"

class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QMargins;
class QTabWidget;

namespace brindlemoor {

class ErrorMessages;
class StateFileDialog;

// The editor window: a File menu, a four-tab strip choosing the member, and a
// panel of fifteen boxes editing that member of the party the program owns.
class frmEditor : public QMainWindow {
    Q_OBJECT

  public:
    frmEditor(PartyState& state, StateFileDialog& OSdlg, ErrorMessages& messages,
              FileIo& io = systemFileIo(), QWidget* parent = nullptr);

    // Places the window in the middle of its screen's work area.
    void centreOnScreen();

    QLineEdit* box(Box which) const { return boxes_[static_cast<std::size_t>(which)].lineEdit(); }

    // Opens the named state as a completed Load dialog that chose it would:
    // on success it becomes the file Save writes to and the selected tab's
    // member is shown; on failure one message, and nothing changes. Every way
    // of opening a state (the menu, the command line, a drop) comes here.
    bool openState(const std::string& fileName);

    // The state being edited: what the last Load and Save leave for the next.
    const OpenState& openedState() const { return opened_; }

  public slots:
    void mnuFileLoad_Click();
    void mnuFileSave_Click();
    void mnuFileExit_Click();
    void mnuFileAbout_Click();
    void tbsOptions_Click();

    void txtLevel_Change();
    void txtExpP_Change();
    void txtHPR_Change();
    void txtPPR_Change();
    void txtOffense_Change();
    void txtDefense_Change();
    void txtSpeed_Change();
    void txtGuts_Change();
    void txtLuck_Change();
    void txtVitality_Change();
    void txtIQ_Change();
    void txtsHPL_Change();
    void txtHPL_Change();
    void txtsPPL_Change();
    void txtPPL_Change();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // With the frame the window manager gives it, empty if none.
    void centreOnScreen(const QMargins& frame);

    void createMenus();
    void createControls();
    void boxChanged(Box which);
    void reportFailure(const QString& text);

    PartyState& state_;
    StateFileDialog& OSdlg_;
    ErrorMessages& messages_;
    FileIo& io_;
    QtBusyPointer busyPointer_;
    // The file Save writes to, and all a Save needs to know about it.
    OpenState opened_;

    QAction* mnuFileLoad = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuFileAbout = nullptr;

    QTabWidget* tbsOptions = nullptr;
    QWidget* picOptions = nullptr;
    // A state file dropped anywhere on the window, the boxes included, opens.
    StateFileDrop drop_{this, [this](const std::string& fileName) { openState(fileName); }};
    // In field-table order (Box), the order the display step fills them.
    std::vector<LineEditTextBox> boxes_;
};

}  // namespace brindlemoor
