// The window's File > Save against SaveState itself, on each compressed real
// state (tests/data/states), in the same loop: what the window adds to a
// save. Each has its own copy of the state in a folder of the default
// temporary directory, loaded once; every save changes one level, so both
// write. "ratio" is the window's wall time over SaveState's, "cpu_ratio" the
// same for the process's CPU time. The window runs on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ZlibFloors.h"
#include "party/StateFile.h"
#include "ui/forms/frmEditor.h"
#include "ui/seams/ErrorMessages.h"
#include "ui/seams/StateFileDialog.h"

namespace {

using namespace brindlemoor;
using namespace brindlemoor::bench;

class NoDialog final : public StateFileDialog {
  public:
    Result show(QWidget*, const std::string&, std::string&) override { return Result::Cancelled; }
};

// A message would mean the save failed: the figure would be worthless.
class FailOnMessage final : public ErrorMessages {
  public:
    void showError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::abort();
    }
    bool askOverwrite(QWidget*, const QString&) override { return true; }
};

std::string copyOf(const std::string& name, const char* prefix) {
    const std::string to = (benchFolder() / (std::string(prefix) + name)).string();
    std::filesystem::copy_file(realStatePath(name), to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

void BM_WindowSave(benchmark::State& state, const std::string& name) {
    PartyState shown;
    NoDialog dialog;
    FailOnMessage messages;
    frmEditor window(shown, dialog, messages);
    if (!window.openState(copyOf(name, "window-"))) std::abort();

    NoBusyPointer pointer;
    PartyTable party;
    OpenState opened;
    Process::LoadState(party, opened, copyOf(name, "direct-"), pointer);

    againstFloor(
        state,
        [&] {
            shown.Party(1).Level = static_cast<std::uint8_t>(shown.Party(1).Level ^ 1);
            window.mnuFileSave_Click();
        },
        [&] {
            party(1).Level = static_cast<std::uint8_t>(party(1).Level ^ 1);
            Process::SaveState(party, opened, pointer, systemFileIo(), [] { return true; });
            benchmark::DoNotOptimize(party);
        });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const testing::RealState& real : realStates()) {
        if (real.container() == testing::Container::Plain) continue;
        benchmark::RegisterBenchmark(("WindowSave/" + real.file).c_str(), BM_WindowSave, real.file)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
