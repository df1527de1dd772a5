// Running the browser build's twin of a headless run and comparing what both wrote.
#include "support/web_twin.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string_view>

namespace korvane::testing {

namespace fs = std::filesystem;

namespace {

// Runs whose outcome rests on what the browser build cannot share with the native program.
constexpr std::string_view not_twinned[] = {
    // /proc/self/mem is the memory of the process that reads it: Node's, not the game's.
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesUnreadable",
    // The browser build under Node sees the host's folders but not its devices (/dev/zero,
    // /dev/full), which a browser has none of either.
    "Rows/BadData.EndsCleanlyOrWithAClearMessage/ModesADevice",
    "ShotFiles.ASoundLogOntoAFullDeviceEndsTheRun",
};

// Names are compared whole, including the parameter part after the last slash, so an entry in the
// list must follow any renaming of its test. Outside a test there is nothing to look up and the
// run counts as twinned.
bool is_twinned(const ::testing::TestInfo* test) {
    if (test == nullptr) return true;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (std::string_view skipped : not_twinned) {
        if (name == skipped) return false;
    }
    return true;
}

// Where a run's own outputs go; the programs never write these names.
bool is_run_output(const fs::path& relative) {
    // The path is relative to the run's folder, so only the top-level pair matches; a stdout.txt
    // in a subfolder is still compared as a written file.
    return relative == "stdout.txt" || relative == "stderr.txt";
}

// Makes one shell word. A quote inside closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::map<fs::path, std::string> files_under(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // is_regular_file() follows links, so a link to a file needs the second test to be left
        // out.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const fs::path relative = fs::relative(entry.path(), folder);
        // Relative keys let the native and twin trees be matched name by name.
        if (!is_run_output(relative)) files[relative] = read_text_file(entry.path());
    }
    return files;
}

}  // namespace

// Must run before the native program but after script.txt is written, so that both runs start from
// the same files and the twin finds its script in the copy.
std::optional<WebTwin> WebTwin::prepare(std::string_view program, const fs::path& folder) {
    const char* web = std::getenv("KORVANE_WEB_TWIN");
    if (web == nullptr || *web == '\0' || (program != "kestrum" && program != "logo") ||
        !is_twinned(::testing::UnitTest::GetInstance()->current_test_info())) {
        return std::nullopt;
    }
    WebTwin twin;
    twin.script_ = fs::path(web) / (std::string(program) + ".js");
    twin.folder_ = folder;
    // A sibling of the test folder, A.B.web beside A.B, so the recursive copy never meets its own
    // output.
    twin.twin_ = folder.parent_path() / (folder.filename().string() + ".web");
    // Files left from an earlier twin would make the copy fail on existing names or show up as
    // extra output.
    fs::remove_all(twin.twin_);
    fs::copy(folder, twin.twin_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return twin;
}

// Needs the native run finished, as it compares the files that run left behind. The checks are
// non-fatal, so one call can report several differences.
void WebTwin::check(const std::vector<std::string>& args, const RunResult& native) const {
    const std::string native_path = folder_.string();
    const std::string twin_path = twin_.string();
    std::string command = "cd " + quoted(twin_path) + " && node " + quoted(script_.string()) +
                          " --headless --script " + quoted((twin_ / "script.txt").string());
    // An argument such as /t/A.B/x.txt becomes /t/A.B.web/x.txt, which keeps the twin from writing
    // into the native folder.
    for (const std::string& a : args) command += " " + quoted(replaced(a, native_path, twin_path));
    command += " </dev/null >" + quoted((twin_ / "stdout.txt").string()) + " 2>" +
               quoted((twin_ / "stderr.txt").string());
    // Called directly because run_command() would put the outputs into the native run's folder.
    const int raw = std::system(command.c_str());
    // Encoded as run_command() does it, so the two statuses can be compared.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    EXPECT_EQ(status, native.status) << "the browser build under Node ends otherwise";
    EXPECT_EQ(read_text_file(twin_ / "stdout.txt"), native.out) << "its standard output";
    // Messages may quote paths, so the twin's are turned back into native ones first.
    EXPECT_EQ(replaced(read_text_file(twin_ / "stderr.txt"), twin_path, native_path), native.err)
        << "its messages";
    const auto native_files = files_under(folder_);
    const auto twin_files = files_under(twin_);
    for (const auto& [name, bytes] : native_files) {
        const auto found = twin_files.find(name);
        if (found == twin_files.end()) {
            ADD_FAILURE() << "the browser build under Node did not write " << name;
        } else if (found->second != bytes) {
            ADD_FAILURE() << "the browser build under Node wrote another " << name;
        }
    }
    // The loop above covers missing and differing files; this one adds just the names the native
    // run lacks.
    for (const auto& [name, bytes] : twin_files) {
        if (!native_files.contains(name)) ADD_FAILURE() << "only the browser build wrote " << name;
    }
}

}  // namespace korvane::testing
