// Background programs and a private X server for the end-to-end tests.
#include "support/background.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/programs.h"

// Starts child programs with posix_spawnp and sends their output to files, so a test can read it
// while the child still runs or after it has ended. One non-blocking waitpid check underlies
// waiting, signalling and clean-up, and it stores the exit status once. The X server is such a
// child: it reports its display number through its output file, and client commands then go
// through the shell to that display.
extern char** environ;

namespace korvane::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const fs::path& folder) {
    // Keyed by name, so a variable in env replaces the inherited one instead of appearing twice.
    std::map<std::string, std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::size_t equals = entry.find('=');
        all[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : env) all[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : all) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers lead into entries, which is complete by now; growing it later could leave envp
    // dangling.
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    const std::string name = fs::path(argv[0]).filename().string();
    out_path_ = folder / (name + ".out");
    err_path_ = folder / (name + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A failed start leaves pid_ at -1, which running() takes as not running, so nothing is
    // signalled or waited for.
    if (posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Collecting the child frees its pid for reuse, so status_ is kept and checked first. A child
// ended by SIGKILL, number 9, gives 137.
bool Process::running() {
    if (pid_ <= 0 || status_) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

std::optional<int> Process::wait_for(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    // Catches an exit between the loop's last check and the deadline; a child still running yields
    // an empty result.
    running();
    return status_;
}

void Process::signal(int number) {
    if (running()) kill(pid_, number);
}

std::string Process::out() const {
    return read_text_file(out_path_);
}

std::string Process::err() const {
    return read_text_file(err_path_);
}

XServer::XServer() {
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                             "1280x1024x24", "-nolisten", "tcp"},
                    std::map<std::string, std::string>{}, test_folder());
    // At most 400 waits of 25 ms, about 10 s, cut short if the server exits.
    for (int i = 0; i < 400 && server_->running(); ++i) {
        const std::string text = server_->out();
        // The newline shows that the number is complete: "99\n" becomes ":99".
        if (!text.empty() && text.back() == '\n') {
            display_ = ":" + text.substr(0, text.size() - 1);
            return;
        }
        std::this_thread::sleep_for(25ms);
    }
    // Destroying the Process kills a server that never reported; display_ stays empty, so up() is
    // false.
    server_.reset();
}

void XServer::stop(int signal_number) {
    // server_ is empty after a failed start, so up() must have been true before this call.
    server_->signal(signal_number);
    server_->wait_for(5s);
}

// The assignment in front reaches just the first simple command of the line, not the later parts
// of a pipeline.
RunResult XServer::x(const std::string& command) const {
    return run_command("DISPLAY=" + display_ + " " + command);
}

// The title is read as a regular expression and must match whole. The search blocks until a window
// matches, and timeout ends it after 10 s, leaving no output and so an empty id.
std::string XServer::window(const std::string& title) const {
    const RunResult run =
        x("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$'");
    return run.out.substr(0, run.out.find('\n'));
}

bool have_tool(const std::string& name) {
    return run_command("command -v " + name).status == 0;
}

}  // namespace korvane::testing
