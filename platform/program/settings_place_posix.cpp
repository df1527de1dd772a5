// The settings file's place on POSIX systems: the XDG config folder, else the home folder.
#include "platform/native_files.h"
#include "platform/program/settings.h"

namespace korvane {

SettingsPlace settings_place_from_environment() {
    return {environment_variable("XDG_CONFIG_HOME"), environment_variable("HOME"), std::nullopt};
}

}  // namespace korvane
