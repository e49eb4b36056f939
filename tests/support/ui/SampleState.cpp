/*
 * Builds the party and the state file bytes the UI tests load. sampleParty derives each member's
 * values from its number and then overrides a few. stateFileBytes writes the encoded party at
 * kBlockOffset into seeded random bytes.
 */
#include "tests/support/ui/SampleState.h"

#include <algorithm>

#include "party/BlockCodec.h"

namespace brindlemoor::testing {

PartyTable sampleParty() {
    PartyTable party;
    for (int n = 1; n <= kMemberCount; ++n) {
        PartyMember& m = party(n);
        // Each field takes its own band plus the member number, so member 3 gets Level 30, ExpP
        // 3001, HPR 103, Offense and Offense2 23, and HPL 303.
        m.Level = static_cast<std::uint8_t>(10 * n);
        m.ExpP = 1000 * n + 1;
        m.HPR = static_cast<std::int16_t>(100 + n);
        m.PPR = static_cast<std::int16_t>(50 + n);
        m.Offense = m.Offense2 = static_cast<std::uint8_t>(20 + n);
        m.Defense = m.Defense2 = static_cast<std::uint8_t>(30 + n);
        // Speed is the same 40 for every member, so the override of member 2's second copy to 35
        // is the only Speed that differs.
        m.Speed = m.Speed2 = 40;
        m.Guts = m.Guts2 = static_cast<std::uint8_t>(60 + n);
        m.Luck = m.Luck2 = static_cast<std::uint8_t>(70 + n);
        m.Vitality = m.Vitality2 = static_cast<std::uint8_t>(80 + n);
        m.IQ = m.IQ2 = static_cast<std::uint8_t>(90 + n);
        m.sHPL = static_cast<std::int16_t>(200 + n);
        m.HPL = static_cast<std::int16_t>(300 + n);
        m.sPPL = static_cast<std::int16_t>(400 + n);
        m.PPL = static_cast<std::int16_t>(500 + n);
        m.Reserved1.fill(static_cast<std::uint8_t>(0xA0 + n));
    }
    party(2).Speed2 = 35;
    // These three overrides give member 4 the values outside the boxes' ranges, one of them
    // negative.
    party(4).ExpP = 3'000'000;
    party(4).HPR = 12000;
    party(4).sHPL = -5;
    return party;
}

Bytes stateFileBytes(const PartyTable& party, std::uint32_t seed) {
    // 512 bytes beyond the block's end leave room after it; the same seed always gives the same
    // noise around the block.
    Bytes bytes = randomBytes(static_cast<std::size_t>(kBlockOffset) + kBlockSize + 512, seed);
    const BlockBytes block = encodeBlock(party);
    std::copy(block.begin(), block.end(), bytes.begin() + kBlockOffset);
    return bytes;
}

}  // namespace brindlemoor::testing
