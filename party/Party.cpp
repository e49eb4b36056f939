/*
 * Turns member numbers 1 to 4 into table slots 0 to 3, throwing for any other number.
 */
#include "party/Party.h"

#include <stdexcept>
#include <string>

namespace brindlemoor {

PartyMember& PartyTable::operator()(int n) {
    if (!isMemberNumber(n)) {
        throw std::out_of_range("party member number " + std::to_string(n) + " is not 1 to 4");
    }
    return members_[static_cast<std::size_t>(n - 1)];
}

const PartyMember& PartyTable::operator()(int n) const {
    // Reuses the non-const version's range check; nothing is modified through the cast.
    return const_cast<PartyTable&>(*this)(n);
}

PartyMember* PartyState::currentRecord() {
    return PartyTable::isMemberNumber(CurrentMember) ? &Party(CurrentMember) : nullptr;
}

}  // namespace brindlemoor
