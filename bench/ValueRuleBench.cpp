// The cost of one keystroke through the value rule, and of a 1 MB paste.
#include <benchmark/benchmark.h>

#include <string>

#include "fields/ValueRule.h"
#include "tests/support/MemoryTextBox.h"

namespace {

using namespace brindlemoor;

struct WiredLevelBox {
    PartyState state;
    MemoryTextBox box;
    WiredLevelBox() {
        state.CurrentMember = 1;
        box.onChange = [this] { ApplyValueRule(box, fieldRow(Box::txtLevel), state); };
    }
};

// "25" -> "255": a keystroke that stays in range.
void BM_KeystrokeInRange(benchmark::State& state) {
    WiredLevelBox wired;
    for (auto _ : state) {
        wired.box.setText("25");
        wired.box.setText("255");
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// "30" -> "300", rewritten to "255" with the nested handling.
void BM_KeystrokeLimited(benchmark::State& state) {
    WiredLevelBox wired;
    for (auto _ : state) {
        wired.box.setText("30");
        wired.box.setText("300");
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_PasteOneMegabyteOfDigits(benchmark::State& state) {
    WiredLevelBox wired;
    const std::string digits(1'000'000, '7');
    for (auto _ : state) {
        wired.box.setText(digits);
        wired.box.setText("");
    }
}

BENCHMARK(BM_KeystrokeInRange);
BENCHMARK(BM_KeystrokeLimited);
BENCHMARK(BM_PasteOneMegabyteOfDigits)->Unit(benchmark::kMillisecond);

}  // namespace
