// Another program holding a file open, as an emulator holds its state:
//   brindlemoor_file_holder NAME SHARING
// SHARING is what it lets others do meanwhile: "none", "read", "read-write"
// or "read-write-delete". It opens NAME for reading, writes "ready" on its
// standard output and keeps the file open until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: brindlemoor_file_holder NAME SHARING\n", stderr);
        return 2;
    }
    DWORD sharing = 0;
    if (std::wcscmp(argv[2], L"read") == 0) sharing = FILE_SHARE_READ;
    if (std::wcscmp(argv[2], L"read-write") == 0) sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (std::wcscmp(argv[2], L"read-write-delete") == 0)
        sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file =
        CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "could not open the file: error %lu\n", GetLastError());
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
    }
    CloseHandle(file);
    return 0;
}
