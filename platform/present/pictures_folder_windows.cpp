// The user's Pictures known folder, wherever the user or the system has moved it.
// windows.h first, and initguid.h so that the folder id is defined here.
// clang-format off
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <system_error>

#include "platform/present/screenshot.h"

namespace korvane {

std::optional<std::filesystem::path> pictures_folder() {
    PWSTR found = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &found);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && found != nullptr) folder = std::filesystem::path(found);
    // The caller frees the text even when the call fails.
    CoTaskMemFree(found);
    std::error_code error;
    if (folder && !std::filesystem::is_directory(*folder, error)) folder.reset();
    return folder;
}

}  // namespace korvane
