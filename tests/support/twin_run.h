// The twins of a headless run: each headless run of kestrum or logo is made again, in a copy of
// the test folder taken just before, by the browser build under Node (with KORVANE_WEB_TWIN
// naming the browser build's folder) and by the Windows build under wine (with
// KORVANE_WINE_TWIN naming the unpacked zip's folder), and everything each writes is held
// against the native run's, byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {

class TwinRun {
  public:
    // Copies the test folder before the native run, once for each twin asked for.
    static std::vector<TwinRun> prepare(std::string_view program,
                                        const std::filesystem::path& folder);

    // Runs the twin with the native run's arguments (paths into the test folder lead into the
    // twin's) and reports every difference as a test failure.
    void check(const std::vector<std::string>& args, const RunResult& native) const;

  private:
    enum class Kind { web, wine };
    Kind kind_ = Kind::web;
    std::filesystem::path program_;  // the browser build's script or the Windows build's .exe
    std::filesystem::path folder_;   // the native run's
    std::filesystem::path twin_;     // the copy the twin runs in
};

}  // namespace korvane::testing
