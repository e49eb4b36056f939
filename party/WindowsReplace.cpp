#include "party/WindowsReplace.h"

namespace brindlemoor::windows {

ReplaceCalls systemReplaceCalls() {
    return {
        [](LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup) {
            return ReplaceFileW(replaced, replacement, backup, 0, nullptr, nullptr);
        },
        [](LPCWSTR from, LPCWSTR to, DWORD flags) { return MoveFileExW(from, to, flags); },
        [](LPCWSTR name) { return DeleteFileW(name); },
        [](LPCWSTR name) { return GetFileAttributesW(name); },
    };
}

DWORD replaceFile(const std::wstring& replacement, const std::wstring& replaced,
                  const ReplaceCalls& calls) {
    // Without a backup name, ReplaceFileW may fail having removed the old
    // file (ERROR_UNABLE_TO_MOVE_REPLACEMENT); with one, the old content
    // always keeps a name: its own, or the backup's, from which it is put back.
    const std::wstring backup = replacement + L".old";
    if (calls.replaceFile(replaced.c_str(), replacement.c_str(), backup.c_str())) {
        // The old content. An emulator that still has it open keeps reading
        // it; its name goes when that program closes it.
        calls.deleteFile(backup.c_str());
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    constexpr DWORD kWriteThrough = MOVEFILE_WRITE_THROUGH;
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            // The state went away meanwhile: like a rename on Linux, the new
            // content takes its name.
            if (calls.attributes(replaced.c_str()) != INVALID_FILE_ATTRIBUTES) return error;
            if (calls.moveFile(replacement.c_str(), replaced.c_str(), kWriteThrough))
                return ERROR_SUCCESS;
            return GetLastError();
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            // The old file has moved to the backup name, the new one could not
            // follow: the old one goes back to its name.
            if (calls.moveFile(backup.c_str(), replaced.c_str(), kWriteThrough)) return error;
            // Its name stays free; the new content takes it rather than leave
            // the state nameless. Failing that, the old content stays under
            // the backup name, beside the state's.
            if (calls.moveFile(replacement.c_str(), replaced.c_str(), kWriteThrough)) {
                calls.deleteFile(backup.c_str());
                return ERROR_SUCCESS;
            }
            return error;
        default:
            // ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT
            // (with a backup name) and every other error: both files keep
            // their names and contents.
            return error;
    }
}

}  // namespace brindlemoor::windows
