// The name a screenshot starts from.
#include "platform/present/screenshot.h"

#include <string>

#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

fs::path screenshot_path(const fs::path& folder, std::string_view program, std::time_t when) {
    const std::tm local = local_time(when);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return folder / (std::string(program) + "-" + stamp + ".png");
}

}  // namespace korvane
