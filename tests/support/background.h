// Programs run in the background of a test, and an X server of the test's own to run them on.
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

// A program started in the background in `folder`, its outputs in folder/NAME.out and NAME.err;
// killed when the test is done with it.
class Process {
  public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& folder);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool running();
    // The exit status (128 + the signal's number for a signal) once it ended within the time.
    std::optional<int> wait_for(std::chrono::milliseconds limit);
    void signal(int number);
    std::string out() const;
    std::string err() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path out_path_, err_path_;
};

// An Xvfb of the test's own on a display it picks itself, so parallel tests never share one.
class XServer {
  public:
    XServer();
    bool up() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // The server goes away as a crashed or killed one does (SIGKILL) or as one shut down (SIGTERM).
    void stop(int signal_number);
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
