// The file-system calls on Windows: wide-character calls on the paths' own UTF-16 form, handles
// made into the C library's descriptors.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

int errno_for(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return EIO;
    }
}

// The C library's descriptor for the handle, which it then owns; -1 with errno.
int descriptor_for(HANDLE handle, int flags) {
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errno_for(GetLastError());
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return descriptor;
}

DWORD attributes(const fs::path& path) {
    return GetFileAttributesW(path.c_str());
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::wstring wide(const char* text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))).native();
}

}  // namespace

int open_for_reading(const fs::path& path) {
    // A folder cannot be opened as a file here at all; it is told apart first.
    const DWORD kind = attributes(path);
    if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return -1;
    }
    return descriptor_for(CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          _O_RDONLY);
}

int create_exclusively(const fs::path& path) {
    // CREATE_NEW fails on anything under the name; with FILE_FLAG_OPEN_REPARSE_POINT a link or a
    // junction there is that thing itself, never what it leads to.
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder under the name is refused as access denied.
        errno = error == ERROR_ACCESS_DENIED && name_taken(path) ? EEXIST : errno_for(error);
        return -1;
    }
    return descriptor_for(handle, _O_WRONLY);
}

int open_for_appending(const fs::path& path, bool& created) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    created = handle != INVALID_HANDLE_VALUE;
    if (!created && GetLastError() == ERROR_FILE_EXISTS) {
        handle = CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return descriptor_for(handle, _O_WRONLY | _O_APPEND);
}

int open_for_replacing(const fs::path& path) {
    return descriptor_for(CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                          _O_WRONLY);
}

bool name_taken(const fs::path& path) {
    // The attributes of a link are its own, whether or not it leads anywhere.
    return attributes(path) != INVALID_FILE_ATTRIBUTES;
}

void remove_name(const fs::path& path) {
    DeleteFileW(path.c_str());
}

NameKind name_kind(const fs::path& path) {
    const DWORD kind = attributes(path);
    if (kind == INVALID_FILE_ATTRIBUTES) return NameKind::none;
    // A symbolic link and a junction are both reparse points, whatever they lead to.
    if ((kind & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return NameKind::link;
    if ((kind & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return NameKind::other;
    return NameKind::regular;
}

bool flush_to_disk(int descriptor) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (FlushFileBuffers(handle)) return true;
    errno = errno_for(GetLastError());
    return false;
}

bool replace_name(const fs::path& from, const fs::path& to) {
    // Within one folder, so never a copy; through to the disk before it returns.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    errno = errno_for(GetLastError());
    return false;
}

bool truncate_file(int descriptor, long long size) {
    // The handle's own end, moved to `size`: the C library's _chsize_s writes when it need not.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    LARGE_INTEGER end;
    end.QuadPart = size;
    if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handle)) {
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : errno_for(GetLastError());
        return false;
    }
    return true;
}

std::string folder_unreadable_reason(const fs::path& folder) {
    const DWORD kind = attributes(folder);
    if (kind == INVALID_FILE_ATTRIBUTES) return std::strerror(errno_for(GetLastError()));
    if ((kind & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::strerror(ENOTDIR);
    WIN32_FIND_DATAW found;
    const HANDLE listing = FindFirstFileW((folder / L"*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return std::strerror(errno_for(error));
        return {};
    }
    FindClose(listing);
    return {};
}

fs::path executable_folder() {
    std::vector<wchar_t> name(MAX_PATH);
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return fs::path(std::wstring(name.data(), length)).parent_path();
        name.resize(name.size() * 2);
    }
}

std::optional<std::string> environment_variable(const char* name) {
    const wchar_t* value = _wgetenv(wide(name).c_str());
    if (value == nullptr) return std::nullopt;
    return utf8(value);
}

void default_environment_variable(const char* name, const char* value) {
    const std::wstring wide_name = wide(name);
    if (_wgetenv(wide_name.c_str()) != nullptr) return;
    _wputenv_s(wide_name.c_str(), wide(value).c_str());
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

}  // namespace korvane
