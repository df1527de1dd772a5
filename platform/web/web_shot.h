// Alt+S in the page: the shown 640x350 page saved as a PNG, which the page then offers as a
// download, and whose name a recording takes down.
#pragma once

namespace korvane {

// The folder of the virtual file system the page's screenshots are kept in.
inline constexpr const char* web_screenshot_folder = "/screenshots";

void save_web_screenshot();

}  // namespace korvane
