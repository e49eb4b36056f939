#include "party/ChangedOnDisk.h"

#include <exception>

#include "party/StateFile.h"

namespace brindlemoor {

std::optional<BlockBytes> BlockOnDisk(const std::string& fileName, BusyPointer& pointer, FileIo& io,
                                      const std::string& entry) {
    if (fileName.empty()) return std::nullopt;
    // Through LoadState, so that every format Load reads is read here too.
    PartyTable onDisk;
    try {
        Process::LoadState(onDisk, fileName, pointer, io, entry);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return encodeBlock(onDisk);
}

bool PartyChangedOnDisk(const BlockBytes& reference, const PartyTable& Party,
                        const std::string& fileName, BusyPointer& pointer, FileIo& io,
                        const std::string& entry) {
    const std::optional<BlockBytes> now = BlockOnDisk(fileName, pointer, io, entry);
    return now && *now != reference && *now != encodeBlock(Party);
}

}  // namespace brindlemoor
