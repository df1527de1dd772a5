// Running the twins of a headless run and comparing what each wrote with the native run.
#include "support/twin_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <span>
#include <string_view>

namespace korvane::testing {

namespace fs = std::filesystem;

namespace {

// Runs whose outcome rests on what the browser build cannot share with the native program.
constexpr std::string_view not_twinned_on_the_web[] = {
    // /proc/self/mem is the memory of the process that reads it: Node's, not the game's.
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesUnreadable",
    // The browser build under Node sees the host's folders but not its devices (/dev/zero,
    // /dev/full), which a browser has none of either.
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesADevice",
    "ShotFiles.ASoundLogOntoAFullDeviceEndsTheRun",
};

// Runs whose outcome rests on what wine cannot show as Windows would.
constexpr std::string_view not_twinned_under_wine[] = {
    // Linux's own files: the process's memory and devices, which Windows has none of.
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesUnreadable",
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesADevice",
    "ShotFiles.ASoundLogOntoAFullDeviceEndsTheRun",
};

bool is_twinned(std::span<const std::string_view> not_twinned) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return true;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (std::string_view skipped : not_twinned) {
        if (name == skipped) return false;
    }
    return true;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Where a run's own outputs go; the programs never write these names.
bool is_run_output(const fs::path& relative) {
    return relative == "stdout.txt" || relative == "stderr.txt";
}

// Windows joins a folder and a name with a backslash where Linux has a slash: the paths on drive
// Z: are given slashes, up to the space, quote or line end after them, and a backslash elsewhere
// (a control byte's escape in a message) stays.
std::string slashed_paths(std::string text) {
    for (std::size_t at = text.find("Z:"); at != std::string::npos; at = text.find("Z:", at)) {
        for (; at < text.size() && text[at] != ' ' && text[at] != '\'' && text[at] != '\n'; ++at) {
            if (text[at] == '\\') text[at] = '/';
        }
    }
    return text;
}

std::map<fs::path, std::string> files_under(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const fs::path relative = fs::relative(entry.path(), folder);
        if (!is_run_output(relative)) files[relative] = read_text_file(entry.path());
    }
    return files;
}

}  // namespace

std::vector<TwinRun> TwinRun::prepare(std::string_view program, const fs::path& folder) {
    std::vector<TwinRun> twins;
    if (program != "kestrum" && program != "logo") return twins;
    const std::string web = variable("KORVANE_WEB_TWIN");
    if (!web.empty() && is_twinned(not_twinned_on_the_web)) {
        TwinRun twin;
        twin.kind_ = Kind::web;
        twin.program_ = fs::path(web) / (std::string(program) + ".js");
        twins.push_back(twin);
    }
    const std::string wine = variable("KORVANE_WINE_TWIN");
    if (!wine.empty() && is_twinned(not_twinned_under_wine)) {
        TwinRun twin;
        twin.kind_ = Kind::wine;
        // The intro is installed, and zipped, under a name of its own.
        twin.program_ = fs::path(wine) / (program == "logo" ? "korvane-logo.exe" : "kestrum.exe");
        twins.push_back(twin);
    }
    for (TwinRun& twin : twins) {
        twin.folder_ = folder;
        twin.twin_ = folder.parent_path() /
                     (folder.filename().string() + (twin.kind_ == Kind::web ? ".web" : ".wine"));
        fs::remove_all(twin.twin_);
        fs::copy(folder, twin.twin_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    return twins;
}

void TwinRun::check(const std::vector<std::string>& args, const RunResult& native) const {
    const std::string native_path = folder_.string();
    const std::string twin_path = twin_.string();
    // Under wine the root of the Linux file system is drive Z:.
    const std::string seen_path = kind_ == Kind::wine ? "Z:" + twin_path : twin_path;
    const char* who =
        kind_ == Kind::web ? "the browser build under Node" : "the Windows build under wine";
    std::string command = "cd " + shell_word(twin_path) + " && ";
    command += kind_ == Kind::web ? "node " + shell_word(program_.string())
                                  : "WINEDEBUG=-all wine " + shell_word(program_.string());
    command += " --headless --script " + shell_word(seen_path + "/script.txt");
    for (const std::string& a : args) {
        command.append(1, ' ').append(shell_word(replaced(a, native_path, seen_path)));
    }
    command += " </dev/null >" + shell_word((twin_ / "stdout.txt").string()) + " 2>" +
               shell_word((twin_ / "stderr.txt").string());
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    EXPECT_EQ(status, native.status) << who << " ends otherwise";
    EXPECT_EQ(read_text_file(twin_ / "stdout.txt"), native.out) << who << ": its standard output";
    std::string messages = read_text_file(twin_ / "stderr.txt");
    if (kind_ == Kind::wine) messages = slashed_paths(messages);
    messages = replaced(messages, seen_path, native_path);
    // A path the program joined itself (a shot's folder and name) has Windows' backslash too.
    if (kind_ == Kind::wine && messages.size() == native.err.size()) {
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (messages[i] == '\\' && native.err[i] == '/') messages[i] = '/';
        }
    }
    EXPECT_EQ(messages, native.err) << who << ": its messages";
    const auto native_files = files_under(folder_);
    const auto twin_files = files_under(twin_);
    for (const auto& [name, bytes] : native_files) {
        const auto found = twin_files.find(name);
        if (found == twin_files.end()) {
            ADD_FAILURE() << who << " did not write " << name;
        } else if (found->second != bytes) {
            ADD_FAILURE() << who << " wrote another " << name;
        }
    }
    for (const auto& [name, bytes] : twin_files) {
        if (!native_files.contains(name)) ADD_FAILURE() << "only " << who << " wrote " << name;
    }
}

}  // namespace korvane::testing
