#pragma once

#include <array>
#include <cstdint>

#include "party/PartyMember.h"

namespace brindlemoor {

inline constexpr int kMemberCount = 4;

// The four party members, numbered 1 to 4 as in the file. Every pick of a
// record checks the number, so a stray CurrentMember can never reach memory
// outside the table.
class PartyTable {
  public:
    // Throws std::out_of_range unless 1 <= n <= 4.
    PartyMember& operator()(int n);
    const PartyMember& operator()(int n) const;

    static bool isMemberNumber(int n) { return n >= 1 && n <= kMemberCount; }

    bool operator==(const PartyTable&) const = default;

  private:
    std::array<PartyMember, kMemberCount> members_{};
};

// Everything the editor edits, alive for the whole run: the table and the
// number of the member on screen (0 until a member has been shown).
struct PartyState {
    PartyTable Party;
    std::uint8_t CurrentMember = 0;

    // The shown member's record, or nullptr while no member is shown.
    PartyMember* currentRecord();
};

}  // namespace brindlemoor
