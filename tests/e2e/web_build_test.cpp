// The browser build's programs under Node against the native ones: the same key scripts, the same
// status, messages and output files, shots and sound logs byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// Each case runs one program twice, first as the native executable and then as its script under
// Node, each in a folder of its own below the test's folder. Both runs get identical arguments and
// a relative script path, so whatever they write lands in their own folder. The folders are then
// read into maps from file name to contents and compared, with the native run as the reference.
// Where the browser build or Node is absent, the cases are skipped instead of failing.
const fs::path web_build = KORVANE_WEB_BUILD_DIR;

struct BuildCase {
    const char* name;
    const char* program;
    std::string script;
    bool world = false;  // run on a copy of the shipped world with a broken vehic.kfs
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BuildCase's namespace.
// Without it a case would be printed as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* out) {
    *out << c.name;
}

// The entries of build_cases are built from this string during dynamic initialization, which runs
// in order of definition within a file, so it must stay above them.
const std::string start_mission = "polls 5\ntap space\npolls 3\ntap a\n";

const BuildCase build_cases[] = {
    {"title", "kestrum", "polls 5000\nshot title.png\ntap x\npolls 2\nshot menu.png\nquit\n"},
    {"menu", "kestrum",
     "polls 5\ntap x\npolls 2\ntap m\ntap s\ntap p\ntap h\ntap u\npolls 2\nshot menu.png\n"
     "tap r\npolls 2\nshot random.png\ntap e\nframes 40\nshot farewell.png\n"},
    {"mission with shots", "kestrum",
     start_mission + "frames 3\nshot start.png\npress left\nframes 5\nrelease left\npress space\n"
                     "frames 40\nshot firing.png\nrelease space\ntap z\ntap n\nframes 10\n"
                     "shot turned.png\ntap f1\npolls 3\nshot help.png\ntap x\ntap p\npolls 3\n"
                     "shot pause.png\ntap x\nframes 2\nshot after.png\nquit\n"},
    {"captured", "kestrum",
     start_mission + "frames 5\ntap esc\npolls 5\nshot box.png\ntap esc\npolls 3\n"
                     "shot captured.png\ntap esc\npolls 3\nshot menu.png\nquit\n"},
    {"sunk", "kestrum",
     [] {
         std::string script = start_mission + "press c\npolls 12\nrelease c\n";
         // Each round lasts 40 polls, 39 idle and one with z held, so the 15 rounds take 600 polls
         // before the final wait of 200.
         for (int i = 0; i < 15; ++i) script += "polls 39\npress z\npolls 1\nrelease z\n";
         return script + "polls 200\nshot box.png\ntap esc\npolls 3\nshot sunk.png\nquit\n";
     }()},
    {"completed and the medal", "kestrum",
     "polls 5\ntap space\npolls 3\ntap a\npolls 2\ntap alt+f10\npress c\npolls 12\nrelease c\n"
     "press down\npolls 4\nrelease down\npress space\npolls 15\nrelease space\npolls 3\n"
     "shot box.png\ntap esc\nframes 74\nshot medal.png\ntap esc\npolls 3\nshot menu.png\nquit\n"},
    {"a bad world", "kestrum", start_mission + "frames 3\nshot frame.png\n", true},
    {"intro", "logo",
     "clock 12:34:56\ndate 03-07-1994\nshot ident.png\ntap space\nframes 1\nshot first.png\n"
     "frames 99\nshot turning.png\ntap space\npolls 20\nshot end.png\n"},
};

std::map<std::string, std::string> files_in(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = read_text_file(entry.path());
    }
    return files;
}

class WebBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(WebBuild, GivesTheNativeOutputsByteForByte) {
    const BuildCase& c = GetParam();
    const fs::path script = web_build / (std::string(c.program) + ".js");
    // The file check comes first, so Node is not started when there is no build to run.
    if (!fs::exists(script) || run_command("node --version").status != 0) {
        GTEST_SKIP() << "no browser build at " << web_build << " or no node: ./tools/web build";
    }
    const fs::path folder = test_folder();
    // The log's name is relative, so each run writes its own copy, and files_in picks it up with
    // the shots.
    std::vector<std::string> args = {"--sound-log", "sound.log"};
    if (c.world) {
        const fs::path world = folder / "world";
        fs::create_directories(world);
        for (const char* name : {"modes.kfs", "options.kfs", "escenari.kfs"}) {
            // This form of copy_file throws if the target exists, so the world folder must not
            // already hold these files.
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, world / name);
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // either program starts.
        std::ofstream(world / "vehic.kfs", std::ios::binary) << "BM 0,0\n";
        args.insert(args.end(), {"--data", world.string()});
    }
    // The lambda reads args by reference, so it must be called after the world's arguments are
    // added.
    const auto run_in = [&](const std::string& side, const std::string& command) {
        const fs::path place = folder / side;
        fs::create_directories(place);
        std::ofstream(place / "script.txt", std::ios::binary) << c.script;
        std::string line = "cd '" + place.string() + "' && " + command + " --headless --script script.txt";
        for (const std::string& a : args) line += " '" + a + "'";
        return run_command(line);
    };
    const RunResult native = run_in("native", (fs::path(KORVANE_BUILD_DIR) / c.program).string());
    const RunResult web = run_in("web", "node '" + script.string() + "'");
    EXPECT_EQ(web.status, native.status);
    EXPECT_EQ(web.out, native.out);
    EXPECT_EQ(web.err, native.err);
    const auto native_files = files_in(folder / "native");
    const auto web_files = files_in(folder / "web");
    // The folder already holds script.txt, so a count above one shows that the program itself left
    // a file.
    ASSERT_GT(native_files.size(), 1U) << "the native run wrote its shots";
    for (const auto& [name, bytes] : native_files) {
        const auto found = web_files.find(name);
        ASSERT_NE(found, web_files.end()) << name << " is missing from the web run";
        // A plain comparison keeps a mismatch from dumping whole pictures into the test log.
        EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
    // The loop finds missing and differing files; only this count notices extra ones from the web
    // run.
    EXPECT_EQ(web_files.size(), native_files.size());
}

INSTANTIATE_TEST_SUITE_P(Scripts, WebBuild, ::testing::ValuesIn(build_cases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so "a
                             // bad world" becomes "a_bad_world". Case names must still differ
                             // after this change.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace korvane::testing
