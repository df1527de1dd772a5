// The settings file's place on Windows: the roaming application data folder, as APPDATA names
// it, else as the system knows it (a program started with an environment of its own).
// windows.h first, and initguid.h so that the folder id is defined here.
// clang-format off
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include "platform/native_files.h"
#include "platform/program/settings.h"

namespace korvane {

namespace {

std::optional<std::string> roaming_app_data_folder() {
    PWSTR found = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &found);
    std::optional<std::string> folder;
    if (SUCCEEDED(result) && found != nullptr) folder = utf8_text(std::filesystem::path(found));
    // The caller frees the text even when the call fails.
    CoTaskMemFree(found);
    return folder;
}

}  // namespace

SettingsPlace settings_place_from_environment() {
    std::optional<std::string> appdata = environment_variable("APPDATA");
    if (!appdata || !path_from_utf8(*appdata).is_absolute()) appdata = roaming_app_data_folder();
    return {std::nullopt, std::nullopt, appdata};
}

}  // namespace korvane
