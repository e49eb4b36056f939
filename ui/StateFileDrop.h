#pragma once

#include <string>

class QMimeData;

namespace brindlemoor {

// The one local file a drag onto the editor window carries, its name encoded
// for the file system; empty for anything else: several files, a remote
// address, plain text. Nothing here looks at the file itself.
std::string droppedFileName(const QMimeData* data);

}  // namespace brindlemoor
