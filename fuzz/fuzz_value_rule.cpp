// Any text pasted or typed into any box: the box ends with a text that reads
// within 0 and the field's maximum, rewritten only as LimitBox may, the field
// holds that value rounded, and no other byte of the party changes.
//
// Input: box number, a flags byte (bit 0: type key by key instead of pasting;
// bits 1-2: the member shown), then the text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fields/DisplayText.h"
#include "fields/NumberReading.h"
#include "fields/ValueRule.h"
#include "party/BlockCodec.h"
#include "tests/support/MemoryTextBox.h"

namespace {

using namespace brindlemoor;

// Key-by-key typing reruns the rule on the whole text at every key; longer
// texts are pasted instead, or one input would take seconds.
constexpr std::size_t kMaxTypedKeys = 64;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "value rule: %s\n", what);
        std::abort();
    }
}

// Nearest integer, halves to even, kept in range: the default rounding mode
// does what the rule does by hand.
std::int64_t roundedIndependently(double value, std::int32_t maximum) {
    if (!(value > 0)) return 0;
    if (value >= maximum) return maximum;
    return static_cast<std::int64_t>(std::min<double>(std::nearbyint(value), maximum));
}

// A party whose fields hold every kind of value, out-of-range ones included.
PartyTable startingParty() {
    BlockBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 151 + 17);
    }
    return decodeBlock(bytes);
}

// The record's bytes with the field (and second copy) the box writes blanked,
// so what remains must never change.
RecordBytes untouchedBytes(const PartyMember& member, const FieldRow& row) {
    PartyMember copy = member;
    row.write(copy, 0);
    return encodeMember(copy);
}

struct Wired {
    MemoryTextBox box;
    const FieldRow& row;
    PartyState& state;
    int depth = 0;
    int runs = 0;

    Wired(const FieldRow& r, PartyState& s) : row(r), state(s) {
        box.onChange = [this] {
            ++depth;
            ++runs;
            check(depth <= 3, "the rule re-entered itself more than twice");
            ApplyValueRule(box, row, state);
            --depth;
        };
    }

    // One change of the box's text, as a paste or one key would make it.
    void change(const std::string& text) {
        const std::string before = box.text();
        const double typed = ReadNumber(text);
        box.setText(text);
        std::string expected = text;
        if (typed > row.maximum)
            expected = DisplayText(row.maximum);
        else if (typed < 0)
            expected = "0";
        if (text == before) expected = before;  // no change, no rule
        check(box.text() == expected, "the box holds a text LimitBox wouldn't leave");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const FieldRow& row = fieldTable()[data[0] % kBoxCount];
    const bool keyByKey = (data[1] & 1) != 0;
    const int member = 1 + ((data[1] >> 1) & 3);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    PartyState state;
    state.Party = startingParty();
    state.CurrentMember = static_cast<std::uint8_t>(member);
    const PartyTable before = state.Party;
    Wired wired(row, state);

    if (keyByKey && text.size() <= kMaxTypedKeys) {
        for (char key : text) wired.change(wired.box.text() + key);
    } else {
        wired.change(text);
    }

    const std::string shown = wired.box.text();
    const double value = ReadNumber(shown);
    check(value >= 0 && value <= row.maximum, "the box's text reads out of range");

    const PartyMember& record = state.Party(member);
    if (wired.runs == 0) {
        check(state.Party == before, "the party changed without a change of the box");
        return 0;
    }
    const std::int64_t stored = row.read(record);
    check(stored == RoundToField(value, row.maximum), "the field doesn't hold the box's value");
    check(stored == roundedIndependently(value, row.maximum), "the value was rounded wrongly");
    check(stored >= 0 && stored <= row.maximum, "the field holds a value out of range");
    check(untouchedBytes(record, row) == untouchedBytes(before(member), row),
          "a byte the box doesn't edit changed");
    if (row.hasSecondCopy) {
        const RecordBytes bytes = encodeMember(record);
        const std::size_t offset = 16 + static_cast<std::size_t>(row.box) - 4;
        check(bytes[offset] == bytes[offset + 7], "the stat and its second copy differ");
    }
    for (int n = 1; n <= kMemberCount; ++n) {
        if (n != member) check(state.Party(n) == before(n), "another member changed");
    }

    // The limited text needs no further rewrite.
    const std::string settled = wired.box.text();
    ApplyValueRule(wired.box, row, state);
    check(wired.box.text() == settled, "the limited text was rewritten again");
    return 0;
}
