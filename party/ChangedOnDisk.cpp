/*
 * Compares three party blocks to tell whether saving would overwrite another program's write.
 */
#include "party/ChangedOnDisk.h"

namespace brindlemoor {

bool changedByOther(const BlockBytes& reference, const BlockBytes& onDisk,
                    const BlockBytes& toWrite) {
    return onDisk != reference && onDisk != toWrite;
}

}  // namespace brindlemoor
