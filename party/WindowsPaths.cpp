#include "party/WindowsPaths.h"

#include <windows.h>

#include <cerrno>
#include <climits>

namespace brindlemoor::windows {
namespace {

// systemPath adds these prefixes and withoutLongPrefix strips them; the UNC prefix takes the place
// of a server name's two leading backslashes.
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

std::optional<std::wstring> wideFromUtf8(const std::string& utf8) {
    // A zero length would make the system call fail, so empty text maps to empty text here rather
    // than to nullopt.
    if (utf8.empty()) return std::wstring();
    // The conversion calls take an int length. Passing the length explicitly also keeps a
    // terminating NUL out of the result.
    if (utf8.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(utf8.size());
    const int count =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    // The first call only measures. With MB_ERR_INVALID_CHARS, malformed UTF-8 makes it return 0,
    // so bad bytes become nullopt rather than replacement characters.
    if (count <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), count);
    return wide;
}

std::optional<std::string> utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    if (wide.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length,
                                          nullptr, 0, nullptr, nullptr);
    if (count <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, utf8.data(), count,
                        nullptr, nullptr);
    return utf8;
}

std::optional<std::wstring> systemPath(const std::string& utf8) {
    const auto wide = wideFromUtf8(utf8);
    if (!wide || wide->empty()) {
        // An empty name is reported as ENOENT; text that is not UTF-8 is reported as EINVAL.
        errno = wide ? ENOENT : EINVAL;
        return std::nullopt;
    }
    // Already in the long form: the system takes it as it is.
    if (wide->starts_with(kLongPrefix)) return wide;

    // The full name: the long form is never made relative, and never has
    // "." or ".." resolved for it.
    const DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::wstring full(needed, L'\0');
    // Asked with 0, GetFullPathNameW returns the size including the NUL; on success it returns the
    // count without it. A result at or past needed is a size request rather than a name, so it is
    // refused.
    const DWORD written = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) {
        errno = EINVAL;
        return std::nullopt;
    }
    full.resize(written);
    // MAX_PATH is 260, so C:\a stays plain, while a 300-character \\srv\share\... becomes
    // \\?\UNC\srv\share\...
    if (full.size() < MAX_PATH) return full;
    if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
    return std::wstring(kLongPrefix) + full;
}

std::wstring withoutLongPrefix(const std::wstring& name) {
    // \\?\UNC\srv\share\f becomes \\srv\share\f. \\?\D:\f becomes D:\f, recognised by a colon
    // right after one drive letter.
    if (name.starts_with(kLongUncPrefix)) return L"\\\\" + name.substr(kLongUncPrefix.size());
    // Only a drive's name: \\?\Volume{...} has no plain form.
    if (name.starts_with(kLongPrefix) && name.size() >= kLongPrefix.size() + 2 &&
        name[kLongPrefix.size() + 1] == L':')
        return name.substr(kLongPrefix.size());
    return name;
}

}  // namespace brindlemoor::windows
