// The state file access on Windows: the same calls as on Linux, made with
// the wide file functions, with Windows errors told in errno.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "party/FileIo.h"
#include "party/WindowsPaths.h"
#include "party/WindowsReplace.h"

namespace brindlemoor {
namespace {

// errno values from here up carry a Windows error that no errno names:
// systemErrorText gives the system's own words for it.
constexpr int kWindowsErrorBase = 1 << 20;

int errnoFromWindows(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        // A file system that can't flush: what fsync says on Linux.
        case ERROR_INVALID_FUNCTION:
            return EINVAL;
        default:
            return kWindowsErrorBase + static_cast<int>(error);
    }
}

int failWith(DWORD error) {
    errno = errnoFromWindows(error);
    return -1;
}

int failWithLastError() {
    return failWith(GetLastError());
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A descriptor for the handle, as the rest of the editor counts in them;
// closing the descriptor closes the handle.
int descriptorFor(HANDLE handle) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

bool hasAttribute(const std::wstring& name, DWORD attribute) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

// Another program may read, write, rename or delete a state the editor has
// open, as on Linux: an emulator loads or saves its slot while the editor
// shows it. Save then notices the change on disk.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One call moves at most this much, well inside a DWORD; callers loop.
constexpr std::size_t kMaxTransfer = 1u << 30;

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED where{};
    const auto position = static_cast<std::uint64_t>(offset);
    where.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    return where;
}

class WindowsFileIo final : public FileIo {
  public:
    int open(const char* path, OpenFor purpose) override {
        const auto name = windows::systemPath(path);
        if (!name) return -1;
        DWORD access = GENERIC_READ;
        if (purpose == OpenFor::ReadingAndWriting) access |= GENERIC_WRITE;
        // Windows can't flush a folder: FlushFileBuffers takes files, and a
        // volume only from an administrator. The file under its new name is
        // flushed instead, which writes its metadata as well as its data.
        if (purpose == OpenFor::FlushingName) access = GENERIC_WRITE;
        // A read-only file can't be written, even by an administrator; wine
        // run as root would let it be, so the editor says so itself.
        if (purpose == OpenFor::ReadingAndWriting && hasAttribute(*name, FILE_ATTRIBUTE_READONLY)) {
            errno = EACCES;
            return -1;
        }
        const HANDLE handle = CreateFileW(name->c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // A folder can't be opened as a file; say what it is.
            if (error == ERROR_ACCESS_DENIED && hasAttribute(*name, FILE_ATTRIBUTE_DIRECTORY)) {
                errno = EISDIR;
                return -1;
            }
            return failWith(error);
        }
        return descriptorFor(handle);
    }

    int checkRegular(int fd, bool* isRegular) override {
        const HANDLE handle = handleOf(fd);
        SetLastError(ERROR_SUCCESS);
        const DWORD type = GetFileType(handle);
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS)
            return failWithLastError();
        // A console, a printer port, NUL or a pipe is no state.
        if (type != FILE_TYPE_DISK) {
            *isRegular = false;
            return 0;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info)) return failWithLastError();
        *isRegular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        return 0;
    }

    int fileSize(int fd, std::int64_t* size) override {
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(handleOf(fd), &length)) return failWithLastError();
        *size = static_cast<std::int64_t>(length.QuadPart);
        return 0;
    }

    ssize_t pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
        if (offset < 0) return failWith(ERROR_NEGATIVE_SEEK);
        OVERLAPPED where = at(offset);
        DWORD done = 0;
        const auto wanted = static_cast<DWORD>(std::min(count, kMaxTransfer));
        if (!ReadFile(handleOf(fd), buffer, wanted, &done, &where)) {
            // At or past the end a read with an offset fails this way:
            // nothing to read is no error, as on Linux.
            if (GetLastError() == ERROR_HANDLE_EOF) return 0;
            return failWithLastError();
        }
        return static_cast<ssize_t>(done);
    }

    ssize_t pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override {
        if (offset < 0) return failWith(ERROR_NEGATIVE_SEEK);
        OVERLAPPED where = at(offset);
        DWORD done = 0;
        const auto wanted = static_cast<DWORD>(std::min(count, kMaxTransfer));
        if (!WriteFile(handleOf(fd), buffer, wanted, &done, &where)) return failWithLastError();
        return static_cast<ssize_t>(done);
    }

    int fsync(int fd) override { return FlushFileBuffers(handleOf(fd)) ? 0 : failWithLastError(); }

    int close(int fd) override { return _close(fd); }

    int realPath(const char* path, std::string* resolved) override {
        const auto name = windows::systemPath(path);
        if (!name) return -1;
        // No access asked: only the name is wanted, and any program's sharing allows it.
        const HANDLE handle = CreateFileW(name->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return failWithLastError();
        // The longest name Windows has: asking the size first is one call
        // more, and wine answers it differently.
        std::wstring final(32768, L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(handle);
        // Wine can't tell the final name of a file past MAX_PATH; the full
        // name is the file's own there, as links are resolved beneath it.
        if (length == 0 || length >= final.size())
            final = *name;
        else
            final.resize(length);
        const auto utf8 = windows::utf8FromWide(windows::withoutLongPrefix(final));
        if (!utf8) return failWith(ERROR_NO_UNICODE_TRANSLATION);
        *resolved = *utf8;
        return 0;
    }

    // The permission bits of a Linux file have no place here: the new copy
    // gets the state's security and attributes from ReplaceFileW.
    int create(const char* path, std::uint32_t /*mode*/) override {
        const auto name = windows::systemPath(path);
        if (!name) return -1;
        const HANDLE handle = CreateFileW(name->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return failWithLastError();
        return descriptorFor(handle);
    }

    // What stands for the bits: writable or read-only. No owner or group ids.
    int permissions(int fd, FileAccess* access) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handleOf(fd), &info)) return failWithLastError();
        const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        *access = {0, 0, readOnly ? 0444u : 0666u};
        return 0;
    }

    // ReplaceFileW gives the new copy the state's ACLs and attributes, and
    // its owner is the user's, as for any new file: nothing to do before.
    int setPermissions(int /*fd*/, std::uint32_t /*mode*/) override { return 0; }
    int setOwner(int /*fd*/, std::uint32_t /*owner*/, std::uint32_t /*group*/) override {
        return 0;
    }

    int rename(const char* from, const char* to) override {
        const auto replacement = windows::systemPath(from);
        const auto replaced = windows::systemPath(to);
        if (!replacement || !replaced) return -1;
        const DWORD error = windows::replaceFile(*replacement, *replaced);
        return error == ERROR_SUCCESS ? 0 : failWith(error);
    }

    int unlink(const char* path) override {
        const auto name = windows::systemPath(path);
        if (!name) return -1;
        return DeleteFileW(name->c_str()) ? 0 : failWithLastError();
    }
};

// The system's message for a Windows error, on one line, without its stop.
std::string windowsMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    LocalFree(text);
    std::replace(wide.begin(), wide.end(), L'\r', L' ');
    std::replace(wide.begin(), wide.end(), L'\n', L' ');
    while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.')) wide.pop_back();
    const auto utf8 = windows::utf8FromWide(wide);
    if (!utf8 || utf8->empty()) return "Windows error " + std::to_string(error);
    return *utf8;
}

}  // namespace

FileIo& systemFileIo() {
    static WindowsFileIo io;
    return io;
}

std::string systemErrorText(int error) {
    if (error < kWindowsErrorBase) return std::generic_category().message(error);
    const auto windowsError = static_cast<DWORD>(error - kWindowsErrorBase);
    switch (windowsError) {
        // The failure Windows users meet most: an emulator holds the state.
        case ERROR_SHARING_VIOLATION:
            return "Another program has the file open";
        case ERROR_LOCK_VIOLATION:
            return "Another program has locked the file";
        default:
            return windowsMessage(windowsError);
    }
}

}  // namespace brindlemoor
