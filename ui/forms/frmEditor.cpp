#include "ui/forms/frmEditor.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <array>
#include <optional>

#include "fields/ShowMember.h"
#include "fields/ValueRule.h"
#include "party/StateFile.h"
#include "ui/forms/EditorLayout.h"
#include "ui/forms/FocusIndicatorAtStart.h"
#include "ui/forms/FocusKeeper.h"
#include "ui/forms/MemberSwitchKeys.h"
#include "ui/forms/StateChoiceDialog.h"
#include "ui/forms/frmAbout.h"
#include "ui/platform/CoreText.h"
#include "ui/platform/FontSubstitutes.h"
#include "ui/platform/Icons.h"
#include "ui/platform/WindowFrame.h"
#include "ui/seams/ErrorMessages.h"
#include "ui/seams/StateFileDialog.h"
#include "ui/seams/StateFileDrop.h"

namespace brindlemoor {
namespace {

struct BoxHandler {
    Box box;
    void (frmEditor::*handler)();
};

// In field-table order, which the compiler checks.
constexpr std::array<BoxHandler, kBoxCount> kChangeHandlers = {{
    {Box::txtLevel, &frmEditor::txtLevel_Change},
    {Box::txtExpP, &frmEditor::txtExpP_Change},
    {Box::txtHPR, &frmEditor::txtHPR_Change},
    {Box::txtPPR, &frmEditor::txtPPR_Change},
    {Box::txtOffense, &frmEditor::txtOffense_Change},
    {Box::txtDefense, &frmEditor::txtDefense_Change},
    {Box::txtSpeed, &frmEditor::txtSpeed_Change},
    {Box::txtGuts, &frmEditor::txtGuts_Change},
    {Box::txtLuck, &frmEditor::txtLuck_Change},
    {Box::txtVitality, &frmEditor::txtVitality_Change},
    {Box::txtIQ, &frmEditor::txtIQ_Change},
    {Box::txtsHPL, &frmEditor::txtsHPL_Change},
    {Box::txtHPL, &frmEditor::txtHPL_Change},
    {Box::txtsPPL, &frmEditor::txtsPPL_Change},
    {Box::txtPPL, &frmEditor::txtPPL_Change},
}};
static_assert(rowsInBoxOrder(kChangeHandlers), "createControls() wires box i to handler i");

QString failureText(FileCommand command, const std::string& fileName, const std::exception& error) {
    return fromCoreText(failureMessage(command, fileName, error));
}

}  // namespace

frmEditor::frmEditor(PartyState& state, StateFileDialog& OSdlg, ErrorMessages& messages, FileIo& io,
                     QWidget* parent)
    : QMainWindow(parent), state_(state), OSdlg_(OSdlg), messages_(messages), io_(io) {
    setObjectName(QStringLiteral("frmEditor"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Brindlemoor Editor v1.0"));
    setWindowIcon(logoIcon());
    setFont(windowFont());

    createMenus();
    createControls();
    addMemberSwitchKeys(this, tbsOptions);
    // The tab strip holds the focus at start, and shows it.
    showFocusIndicatorAtStart(this);
    // A state file dropped anywhere on the window opens, the boxes included.
    setAcceptDrops(true);

    // The client area below the menu bar is fixed; the window follows it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
}

void frmEditor::createMenus() {
    // The menu bar is part of the window, above its fixed client area, never a
    // desktop-wide one.
    menuBar()->setNativeMenuBar(false);
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));

    mnuFileLoad = mnuFile->addAction(QStringLiteral("&Load"));
    mnuFileLoad->setObjectName(QStringLiteral("mnuFileLoad"));
    mnuFileLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(mnuFileLoad, &QAction::triggered, this, &frmEditor::mnuFileLoad_Click);

    mnuFileSave = mnuFile->addAction(QStringLiteral("&Save"));
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSave->setEnabled(false);
    connect(mnuFileSave, &QAction::triggered, this, &frmEditor::mnuFileSave_Click);

    QAction* mnuFileSep2 = mnuFile->addSeparator();
    mnuFileSep2->setObjectName(QStringLiteral("mnuFileSep2"));

    mnuFileExit = mnuFile->addAction(QStringLiteral("&Exit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(mnuFileExit, &QAction::triggered, this, &frmEditor::mnuFileExit_Click);

    // A command on the menu bar itself, not an entry of the File menu.
    mnuFileAbout = menuBar()->addAction(QStringLiteral("&About"));
    mnuFileAbout->setObjectName(QStringLiteral("mnuFileAbout"));
    // Queued, so that the menu bar is done with the command, and lets go of
    // its highlight, before the modal window's own event loop starts.
    connect(mnuFileAbout, &QAction::triggered, this, &frmEditor::mnuFileAbout_Click,
            Qt::QueuedConnection);
}

void frmEditor::createControls() {
    const EditorLayout built = buildEditorLayout(this);
    setCentralWidget(built.client);
    tbsOptions = built.tbsOptions;
    picOptions = built.picOptions;

    boxes_.reserve(kBoxCount);
    for (std::size_t i = 0; i < kBoxCount; ++i) {
        QLineEdit* edit = built.boxes[i];
        boxes_.emplace_back(edit);
        // Drops go on to the window, which opens a dropped file: a box never
        // takes a file's address, or any other dragged text, as its text.
        edit->setAcceptDrops(false);
        connect(edit, &QLineEdit::textChanged, this, kChangeHandlers[i].handler);
    }
    connect(tbsOptions, &QTabWidget::currentChanged, this, &frmEditor::tbsOptions_Click);
}

void frmEditor::centreOnScreen() {
    // Should the window manager say what frame it gives only once the window
    // is up, the window is centred again with it.
    centreOnScreen(frameMarginsOf(this, [this](const QMargins& late) { centreOnScreen(late); }));
}

void frmEditor::centreOnScreen(const QMargins& frame) {
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where == nullptr) return;
    // The frame is centred, not just the client area: the window as the user
    // sees it, title bar included.
    const QRect area = where->availableGeometry();
    centreFrame(this, frame, area.center(), area);
}

void frmEditor::mnuFileLoad_Click() {
    FocusKeeper keepFocus(this);
    std::string chosen;
    StateFileDialog::Result result = StateFileDialog::Result::Failed;
    try {
        result = OSdlg_.show(this, opened_.FileName, chosen);
    } catch (const std::exception&) {
        result = StateFileDialog::Result::Failed;
    }
    // A cancelled or failed dialog ends the command with nothing changed.
    if (result != StateFileDialog::Result::Chosen || chosen.empty()) return;
    openState(chosen);
}

bool frmEditor::openState(const std::string& fileName) {
    if (fileName.empty()) return false;
    try {
        // An archive of several states asks which one; one of a single state
        // opens it without asking, and Save writes to it by its name. The
        // block kept for Save's question is taken here, before the display
        // step normalises the shown member.
        const std::vector<std::string> names = Process::ListStates(fileName, busyPointer_, io_);
        std::string entry;
        if (names.size() == 1) entry = names.front();
        if (names.size() > 1) {
            FocusKeeper keepFocus(this);
            const std::optional<std::size_t> chosen =
                StateChoiceDialog::choose(this, fileName, names);
            if (!chosen) return false;  // cancelled: everything stays as it was
            entry = names[*chosen];
        }
        Process::LoadState(state_.Party, opened_, fileName, busyPointer_, io_, entry);
    } catch (const std::exception& error) {
        // Party, the file Save writes to and the window stay as they were.
        reportFailure(failureText(FileCommand::Load, fileName, error));
        return false;
    }
    picOptions->setEnabled(true);
    mnuFileSave->setEnabled(true);
    tbsOptions_Click();
    return true;
}

void frmEditor::mnuFileSave_Click() {
    if (!mnuFileSave->isEnabled()) return;
    FocusKeeper keepFocus(this);
    const std::string fileName = opened_.FileName;
    // Another program (the emulator saving into the same slot) may have
    // written a newer party since; it is replaced only when the user says so.
    const auto askOverwrite = [&] {
        return messages_.askOverwrite(this, overwriteQuestion(fileName));
    };
    try {
        Process::SaveState(state_.Party, opened_, busyPointer_, io_, askOverwrite);
    } catch (const std::exception& error) {
        // Party keeps every edit, so the user can try again.
        reportFailure(failureText(FileCommand::Save, fileName, error));
    }
}

void frmEditor::mnuFileExit_Click() {
    close();
}

void frmEditor::mnuFileAbout_Click() {
    FocusKeeper keepFocus(this);
    frmAbout about(this);
    about.exec();
}

void frmEditor::tbsOptions_Click() {
    // Until a file is loaded the tabs choose nothing.
    if (!mnuFileSave->isEnabled()) return;
    const int member = tbsOptions->currentIndex() + 1;
    if (!PartyTable::isMemberNumber(member)) return;
    PanelBoxes panel{};
    for (std::size_t i = 0; i < kBoxCount; ++i) panel[i] = &boxes_[i];
    ShowMember(state_, member, panel);
}

void frmEditor::boxChanged(Box which) {
    ApplyValueRule(boxes_[static_cast<std::size_t>(which)], fieldRow(which), state_);
}

void frmEditor::dragEnterEvent(QDragEnterEvent* event) {
    drop_.enter(event);
}

void frmEditor::dragMoveEvent(QDragMoveEvent* event) {
    drop_.move(event);
}

void frmEditor::dragLeaveEvent(QDragLeaveEvent* event) {
    drop_.leave();
    QMainWindow::dragLeaveEvent(event);
}

void frmEditor::dropEvent(QDropEvent* event) {
    drop_.drop(event);
}

void frmEditor::reportFailure(const QString& text) {
    messages_.showError(this, text);
}

void frmEditor::txtLevel_Change() {
    boxChanged(Box::txtLevel);
}
void frmEditor::txtExpP_Change() {
    boxChanged(Box::txtExpP);
}
void frmEditor::txtHPR_Change() {
    boxChanged(Box::txtHPR);
}
void frmEditor::txtPPR_Change() {
    boxChanged(Box::txtPPR);
}
void frmEditor::txtOffense_Change() {
    boxChanged(Box::txtOffense);
}
void frmEditor::txtDefense_Change() {
    boxChanged(Box::txtDefense);
}
void frmEditor::txtSpeed_Change() {
    boxChanged(Box::txtSpeed);
}
void frmEditor::txtGuts_Change() {
    boxChanged(Box::txtGuts);
}
void frmEditor::txtLuck_Change() {
    boxChanged(Box::txtLuck);
}
void frmEditor::txtVitality_Change() {
    boxChanged(Box::txtVitality);
}
void frmEditor::txtIQ_Change() {
    boxChanged(Box::txtIQ);
}
void frmEditor::txtsHPL_Change() {
    boxChanged(Box::txtsHPL);
}
void frmEditor::txtHPL_Change() {
    boxChanged(Box::txtHPL);
}
void frmEditor::txtsPPL_Change() {
    boxChanged(Box::txtsPPL);
}
void frmEditor::txtPPL_Change() {
    boxChanged(Box::txtPPL);
}

}  // namespace brindlemoor
