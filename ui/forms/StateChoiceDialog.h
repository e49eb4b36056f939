#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace brindlemoor {

// Asks which state of an archive of several to open: a list of the states in
// the archive's order, the first selected; Up and Down move the selection,
// Enter (or Open, or a double click) opens it, Escape or Cancel opens nothing.
// Its parts are named for tests and screen readers: frmChooseState,
// lstStates ("States"), btnOpen, btnCancel.
class StateChoiceDialog : public QDialog {
    Q_OBJECT

  public:
    StateChoiceDialog(QWidget* owner, const std::string& fileName,
                      const std::vector<std::string>& names);

    // The chosen state's index in `names`, or nothing when cancelled.
    static std::optional<std::size_t> choose(QWidget* owner, const std::string& fileName,
                                             const std::vector<std::string>& names);

  private:
    QLabel* lblStates = nullptr;
    QListWidget* lstStates = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

}  // namespace brindlemoor
