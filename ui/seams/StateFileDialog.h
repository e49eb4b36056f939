#pragma once

#include <string>

class QWidget;

namespace brindlemoor {

// The editor's file-open dialog. It keeps no name of its own: it starts from
// the state being edited (OpenState::FileName), if any.
class StateFileDialog {
  public:
    enum class Result { Chosen, Cancelled, Failed };

    virtual ~StateFileDialog() = default;

    // Shows the dialog modally over owner, with startFrom (empty for none) as
    // its starting selection. On Chosen, chosen holds the full path of the
    // picked file; otherwise it is left alone.
    virtual Result show(QWidget* owner, const std::string& startFrom, std::string& chosen) = 0;
};

// Qt's file dialog, with the filters below; the first is the one selected.
class QtStateFileDialog final : public StateFileDialog {
  public:
    Result show(QWidget* owner, const std::string& startFrom, std::string& chosen) override;
};

// A filter for each emulator whose states are read (by their bytes: the name
// only narrows what the dialog lists), then every file.
inline constexpr const char* kStateFileFilters[] = {
    "Zsnes States (*.zs*)",
    "Snes9x Snapshots (*.00[0-9] *.oops *.frz)",
    "RetroArch States (*.state *.state[0-9]* *.state.auto)",
    "Mednafen States (*.mc[0-9] *.mca)",
    "bsnes States (*.bst *.bsz)",
    "ares States (*.bs[1-9])",
    "Mesen States (*.mss)",
    "All files (*)",
};

}  // namespace brindlemoor
