// Programs in a real window for the end-to-end tests: a private X server, programs started in
// the background, and the keys and closes a player would give them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {

// A program started in the background in `folder`, its outputs in folder/NAME.out and .err;
// killed when the test is done with it.
class Process {
  public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& folder);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool running();
    // The exit status (128 + the signal for a signal) once it has ended within the time.
    std::optional<int> wait_for(std::chrono::milliseconds limit);
    void signal(int number);
    std::string err() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path err_path_;
};

// An X server of the test's own, on a display it picks itself.
class XServer {
  public:
    XServer();
    bool up() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // Runs an X client command line against this server.
    RunResult x(const std::string& command) const;
    // The id of the visible window with this title, once it is there, or "".
    std::string window(const std::string& title) const;

  private:
    std::string display_;
    std::optional<Process> server_;
};

// Whether a command is on the PATH.
bool have_tool(const std::string& name);

}  // namespace korvane::testing
