// Running the built programs headless for the end-to-end tests.
#include "support/programs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "support/twin_run.h"

namespace korvane::testing {

namespace fs = std::filesystem;

fs::path test_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    fs::path folder = fs::path(KORVANE_BUILD_DIR) / "test-output" / name;
    // Each test starts from an empty folder, so files that append (sound logs) and shots of an
    // earlier run can never pass for this run's.
    static std::string emptied_for;
    if (emptied_for != name) {
        fs::remove_all(folder);
        emptied_for = name;
    }
    fs::create_directories(folder);
    return folder;
}

std::string read_text_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string project_version() {
    const std::string lists = read_text_file(fs::path(KORVANE_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch match;
    const std::regex project(R"(\nproject\(korvane VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )])");
    return std::regex_search(lists, match, project) ? match[1].str() : "";
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        } else {
            entries[name] = read_text_file(entry.path());
        }
    }
    return entries;
}

std::string shell_word(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\''";
        else
            q += c;
    }
    return q + "'";
}

std::string shell_word(const fs::path& path) {
    return shell_word(path.string());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

RunResult run_command(const std::string& command) {
    const fs::path folder = test_folder();
    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    const std::string line =
        command + " </dev/null >" + shell_word(out.string()) + " 2>" + shell_word(err.string());
    const int raw = std::system(line.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = read_text_file(out);
    result.err = read_text_file(err);
    return result;
}

// Shots never replace a file, so the shots a script names are cleared away before it runs: a
// test that runs several scripts shooting the same names reads each run's own.
static void remove_shots_named_in(std::string_view script, const fs::path& folder) {
    std::istringstream lines{std::string(script)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("shot ")) continue;
        const fs::path shot = folder / line.substr(5);
        fs::remove(shot);
        fs::remove(fs::path(shot).replace_extension(".txt"));
    }
}

std::string build_path(std::string_view program) {
    return (fs::path(KORVANE_BUILD_DIR) / program).string();
}

RunResult run_headless(std::string_view program, std::string_view script,
                       const std::vector<std::string>& args) {
    const fs::path folder = test_folder();
    remove_shots_named_in(script, folder);
    std::string command = shell_word(build_path(program));
    if (program != "sketch") {
        const fs::path script_path = folder / "script.txt";
        std::ofstream(script_path, std::ios::binary) << script;
        command += " --headless --script " + shell_word(script_path.string());
    }
    for (const std::string& a : args) command += ' ' + shell_word(a);
    const std::vector<TwinRun> twins = TwinRun::prepare(program, folder);
    const RunResult result = run_command("cd " + shell_word(folder.string()) + " && " + command);
    for (const TwinRun& twin : twins) twin.check(args, result);
    return result;
}

}  // namespace korvane::testing
