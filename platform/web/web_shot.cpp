// The page's screenshots: the exact page, as the window's --raw-screenshots saves it.
#include "platform/web/web_shot.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/present/screenshot.h"
#include "platform/shots/shot.h"
#include "platform/web/web_host.h"

namespace korvane {

// The shots stay in the virtual file system, so a second one in the same second is named -2 as
// in the window, and a replay of the recording names its shots alike.
void save_web_screenshot() {
    const Machine& m = machine();
    std::error_code ignored;
    std::filesystem::create_directories(web_screenshot_folder, ignored);
    std::string error;
    const std::optional<std::filesystem::path> saved = save_shot(
        screenshot_path(web_screenshot_folder, m.program_name, std::time(nullptr)), error);
    if (!saved) {
        std::fprintf(stderr, "%s: no screenshot: %s\n", m.program_name.c_str(), error.c_str());
        return;
    }
    std::fprintf(stderr, "%s: screenshot saved as %s\n", m.program_name.c_str(),
                 saved->filename().c_str());
    if (m.recorder) m.recorder->shot_saved(saved->filename().string());
    web_shot_saved(saved->c_str());
}

}  // namespace korvane
