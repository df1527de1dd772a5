// The browser build's twin of a headless run: with KORVANE_WEB_TWIN naming the browser build's
// folder, each headless run of kestrum or logo is made again by that build under Node, in a copy
// of the test folder taken just before, and everything it writes is held against the native
// run's, byte for byte.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {

class WebTwin {
  public:
    // Copies the test folder before the native run, when twins are asked for.
    static std::optional<WebTwin> prepare(std::string_view program,
                                          const std::filesystem::path& folder);

    // Runs the twin with the native run's arguments (paths into the test folder lead into the
    // twin's) and reports every difference as a test failure.
    void check(const std::vector<std::string>& args, const RunResult& native) const;

  private:
    std::filesystem::path script_;  // the browser build's program
    std::filesystem::path folder_;  // the native run's
    std::filesystem::path twin_;    // the copy the twin runs in
};

}  // namespace korvane::testing
