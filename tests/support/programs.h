// Runs the built programs headless with a key script, for the end-to-end tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

struct RunResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// The current test's own folder, <build>/test-output/<suite>.<test>/, emptied at its first use
// in each test.
std::filesystem::path test_folder();

// A program of the build tree (kestrum, logo, sketch, the fixtures).
std::string build_path(std::string_view program);

// Runs build/<program> (kestrum, logo or sketch) with `args`; for kestrum and logo the script
// text is written to test_folder()/script.txt and passed with --headless --script. Shots never
// replace a file, so the shots the script names are removed from the test's folder first.
RunResult run_headless(std::string_view program, std::string_view script,
                       const std::vector<std::string>& args = {});

// Runs any command line through the shell, capturing its outputs.
RunResult run_command(const std::string& command);

std::string read_text_file(const std::filesystem::path& path);
// Writes `text` to `path` as it stands, making its folder first.
void write_text_file(const std::filesystem::path& path, const std::string& text);

// `s` as one word of a shell command line, in single quotes.
std::string shell_word(const std::string& s);
std::string shell_word(const std::filesystem::path& path);
// `text` with every `from` in it replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// The version CMakeLists.txt's project() sets, the one place it is written by hand; empty when
// the line is not found.
std::string project_version();

// Every entry below the folder, with a file's bytes, a link's target or "folder".
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

}  // namespace korvane::testing
