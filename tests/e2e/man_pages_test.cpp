// The manual pages against the programs they describe: every option --help offers, the version
// --version names, and the keys a player can press.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// The pages as the build fills them in and installs them; the intro's is installed under the
// intro's installed name.
std::string man_page(const std::string& program) {
    const std::string page = program == "logo" ? "korvane-logo" : program;
    return read_text_file(fs::path(KORVANE_BUILD_DIR) / "man" / (page + ".6"));
}

std::string run_option(const std::string& program, const std::string& option) {
    const RunResult run =
        run_command('\'' + (fs::path(KORVANE_BUILD_DIR) / program).string() + "' " + option);
    EXPECT_EQ(run.status, 0) << program << " " << option;
    return run.out;
}

// "--square-pixels" as a manual page writes it: "\-\-square\-pixels".
std::string in_roff(const std::string& option) {
    return std::regex_replace(option, std::regex("-"), "\\-");
}

// A tagged paragraph whose tag is the option, with or without its argument, or its short form
// and then the option (".BR \-h ", " \-\-help").
bool describes(const std::string& page, const std::string& option) {
    for (const char* macro : {".B ", ".BI ", ".BR "}) {
        for (const char* after : {" ", "\n"}) {
            if (page.find(std::string(".TP\n") + macro + option + after) != std::string::npos) {
                return true;
            }
        }
    }
    return page.find(".TP\n.BR " + option + " \", \" ") != std::string::npos ||
           page.find(" \", \" " + option + "\n") != std::string::npos;
}

// The long options the help names, and the short ones ("-h, --help").
std::set<std::string> options_in(const std::string& help) {
    std::set<std::string> options;
    const std::regex option("--[a-z-]+|-[a-zA-Z](?=,)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert(it->str());
    }
    return options;
}

TEST(ManPages, EachListsEveryOptionOfItsProgramAndItsVersion) {
    for (const std::string program : {"kestrum", "logo"}) {
        SCOPED_TRACE(program);
        const std::string page = man_page(program);
        ASSERT_FALSE(page.empty());
        const std::set<std::string> options = options_in(run_option(program, "--help"));
        ASSERT_GE(options.size(), 11u) << "the help names the window and headless options";
        for (const std::string& option : options) {
            EXPECT_TRUE(describes(page, in_roff(option))) << option;
        }
        // "kestrum 1.0.0": the page's header names the same version.
        const std::string version = run_option(program, "--version");
        const std::size_t blank = version.find(' ');
        const std::string number = version.substr(blank + 1, version.size() - blank - 2);
        EXPECT_NE(page.find("\"Korvane " + number + "\""), std::string::npos) << number;
    }
}

TEST(ManPages, TheGameListsTheKeysTheHelpScreenLeavesOut) {
    const std::string page = man_page("kestrum");
    const auto section = [&](const std::string& title) {
        const std::size_t start = page.find(".SH " + title);
        EXPECT_NE(start, std::string::npos) << title;
        return page.substr(start, page.find(".SH ", start + 1) - start);
    };
    const std::string menu = section("MENU KEYS");
    for (const char* key : {"M", "S", "P", "H", "U", "R", "A", "E"}) {
        EXPECT_NE(menu.find(std::string(".B ") + key + "\n"), std::string::npos) << key;
    }
    const std::string mission = section("MISSION KEYS");
    for (const char* key : {".B V\n", ".B B\n", ".B N\n", ".BR p \" or \" P\n", ".B F1\n",
                            ".B Esc\n", ".B Space\n", ".BR Z \", \" C\n"}) {
        EXPECT_NE(mission.find(key), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace korvane::testing
