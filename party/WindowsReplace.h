#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace brindlemoor::windows {

// The system calls a replace makes, so tests can make each one fail the way
// Windows documents it.
struct ReplaceCalls {
    // ReplaceFileW(replaced, replacement, backup, 0, ...)
    std::function<BOOL(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup)> replaceFile;
    std::function<BOOL(LPCWSTR from, LPCWSTR to, DWORD flags)> moveFile;
    std::function<BOOL(LPCWSTR name)> deleteFile;
    std::function<DWORD(LPCWSTR name)> attributes;  // GetFileAttributesW
};

ReplaceCalls systemReplaceCalls();

// Puts the file replacement in place of replaced (both full names), keeping
// replaced's security, attributes and identity (ReplaceFileW); a replaced
// file that is gone is simply taken by the replacement. Returns
// ERROR_SUCCESS, or the Windows error, after which replaced holds its old
// content under its own name (the replacement is left for the caller).
DWORD replaceFile(const std::wstring& replacement, const std::wstring& replaced,
                  const ReplaceCalls& calls = systemReplaceCalls());

}  // namespace brindlemoor::windows
