// The settings file on its own: where it is, what a file of it sets, every fault a file may have,
// and a writing that leaves either the old file or the new one whole, never a part.
#include "platform/program/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/control_bytes.h"
#include "support/programs.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string text_of(const fs::path& path) {
    return testing::read_text_file(path);
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every setting's value, as the file writes it: two option sets agree on the settings when
// these agree.
std::vector<std::string> values_of(const Options& options) {
    std::vector<std::string> values;
    for (std::string_view name : setting_names()) values.push_back(setting_text(name, options));
    return values;
}

TEST(SettingsPlace, FollowsTheXdgConfigFolderElseTheHomeFolder) {
    struct Case {
        SettingsPlace place;
        std::optional<fs::path> path;
    };
    const Case cases[] = {
        {{"/x/config", "/home/p", std::nullopt}, fs::path("/x/config/korvane/settings")},
        {{std::nullopt, "/home/p", std::nullopt}, fs::path("/home/p/.config/korvane/settings")},
        // Empty or relative, the variable is to be ignored.
        {{"", "/home/p", std::nullopt}, fs::path("/home/p/.config/korvane/settings")},
        {{"config", "/home/p", std::nullopt}, fs::path("/home/p/.config/korvane/settings")},
        {{std::nullopt, std::nullopt, "/appdata"}, std::nullopt},
        {{std::nullopt, "", std::nullopt}, std::nullopt},
        {{"rel", "rel/home", std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings_path(c.place), c.path) << c.place.xdg_config_home.value_or("(unset)")
                                                  << " " << c.place.home.value_or("(unset)");
    }
}

TEST(SettingsNames, AreTheRememberedOptionsWithoutTheirDashes) {
    const std::vector<std::string_view> expected = {"scale",         "size",    "fullscreen",
                                                    "square-pixels", "scaling", "volume",
                                                    "mute",          "keys",    "buttons"};
    EXPECT_EQ(setting_names(), expected);
    EXPECT_FALSE(is_setting("fps"));
    EXPECT_FALSE(is_setting("--volume"));
    EXPECT_FALSE(is_setting("headless"));
}

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = testing::test_folder() / "config" / "korvane";
        fs::create_directories(folder_);
        path_ = folder_ / "settings";
    }
    SettingsRead read_text(const std::string& text, Options& options) {
        write_file(path_, text);
        return read_settings(path_, options);
    }
    // The folder's entries other than the settings file itself.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path() != path_) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_, path_;
};

TEST_F(SettingsFile, WhatIsWrittenReadsBackAsTheSameSettings) {
    Options chosen;
    chosen.scale = 3;
    chosen.size = "1000x700";
    chosen.fullscreen = true;
    chosen.square_pixels = true;
    chosen.scaling = "integer";
    chosen.volume = 0;
    chosen.mute = true;
    chosen.keys = "z=c,c=z";
    chosen.buttons = "x=v/m,b=esc/none";
    const auto changes = changed_settings(Options{}, chosen);
    EXPECT_EQ(changes.size(), setting_names().size()) << "every setting differs from its default";
    std::string error;
    ASSERT_TRUE(write_settings(path_, settings_with("", changes), error)) << error;
    Options back;
    const SettingsRead read = read_settings(path_, back);
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    EXPECT_TRUE(read.may_write);
    EXPECT_EQ(values_of(back), values_of(chosen));
    // A new file says what it is to a person who opens it.
    EXPECT_TRUE(read.text.starts_with("# Korvane's settings")) << read.text;
    EXPECT_EQ(others(), std::vector<std::string>{}) << "nothing is left beside the file";
}

TEST_F(SettingsFile, AWellFormedFileSetsEachSettingItNames) {
    Options options;
    const SettingsRead read = read_text(
        "# mine\n\n  volume=35  \r\n\tmute = yes\nsize = 800x600\nscaling = nearest\n"
        "volume = 40\nfullscreen = no",
        options);
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    EXPECT_EQ(options.volume, 40) << "the last line of a setting counts";
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.size, "800x600");
    EXPECT_EQ(options.scaling, "nearest");
    EXPECT_FALSE(options.fullscreen);
    EXPECT_EQ(options.scale, 0) << "a setting the file leaves out keeps its default";
}

// Each bad line is reported with its number, its setting keeps its default, and every other
// line still counts.
TEST_F(SettingsFile, EveryBadLineIsReportedAndTheRestStillCount) {
    struct Case {
        std::string line, problem;
    };
    const Case cases[] = {
        {"colour = red", "unknown setting 'colour', left out"},
        {"Volume = 10", "unknown setting 'Volume', left out"},
        {"--volume = 10", "unknown setting '--volume', left out"},
        {"fps = 10", "unknown setting 'fps', left out"},
        {"volume = 101", "bad value '101' for volume (0 to 100); volume keeps its default"},
        {"volume = -1", "bad value '-1' for volume (0 to 100); volume keeps its default"},
        {"volume = 5.5", "bad value '5.5' for volume (0 to 100); volume keeps its default"},
        {"volume =", "bad value '' for volume (0 to 100); volume keeps its default"},
        {"volume = 50 # quiet",
         "bad value '50 # quiet' for volume (0 to 100); volume keeps its default"},
        {"scale = 17", "bad value '17' for scale (1 to 16); scale keeps its default"},
        {"mute = true", "bad value 'true' for mute (yes, no); mute keeps its default"},
        {"fullscreen = YES",
         "bad value 'YES' for fullscreen (yes, no); fullscreen keeps its default"},
        {"scaling = smooth",
         "bad value 'smooth' for scaling (sharp, nearest, integer); scaling keeps its default"},
        {"size = 100x100",
         "bad value '100x100' for size (WIDTHxHEIGHT, 320x175 to 10240x7680); size keeps its "
         "default"},
        {"size = 800",
         "bad value '800' for size (WIDTHxHEIGHT, 320x175 to 10240x7680); size "
         "keeps its default"},
        {"size =", "size needs a non-empty value; size keeps its default"},
        {"volume 50", "cannot read 'volume 50': a setting is NAME = VALUE"},
        {"= 50", "cannot read '= 50': a setting is NAME = VALUE"},
        {"vol\0ume = 5"s, "unknown setting 'vol\\x00ume', left out"},
        {"volume = 5\x1b[2J",
         "bad value '5\\x1b[2J' for volume (0 to 100); volume keeps its default"},
    };
    for (const Case& c : cases) {
        Options options;
        // An earlier good line of the same setting does not stand either: the file got it wrong.
        const SettingsRead read = read_text(
            "# first\nvolume = 20\nsize = 900x600\n" + c.line + "\nmute = yes\n", options);
        EXPECT_EQ(read.problems, std::vector<std::string>{"line 4: " + c.problem}) << c.line;
        EXPECT_TRUE(read.may_write) << c.line;
        EXPECT_TRUE(options.mute) << c.line << ": the line after it still counts";
        const bool about_volume = c.line.starts_with("volume =");
        const bool about_size = c.line.starts_with("size =");
        EXPECT_EQ(options.volume, about_volume ? 100 : 20) << c.line;
        EXPECT_EQ(options.size, about_size ? "" : "900x600") << c.line;
        EXPECT_EQ(options.scale, 0) << c.line;
    }
}

// A file that cannot be read whole sets nothing and is never written over.
TEST_F(SettingsFile, AFileThatCannotBeReadSetsNothingAndIsNotToBeWritten) {
    struct Case {
        const char* name;
        std::string problem;
        bool may_write;
    };
    const Case cases[] = {
        {"missing", "", true},
        {"empty", "", true},
        {"exactly 64 KiB", "", true},
        {"over 64 KiB", "larger than 64 KiB, so not read", false},
        {"a folder", "not a regular file", false},
        // Opened without waiting for a writer, then told from a file.
        {"a pipe", "not a regular file", false},
        {"unreadable", "cannot read it (Permission denied)", false},
    };
    for (const Case& c : cases) {
        fs::remove_all(path_);
        const std::string name = c.name;
        std::string padding = "volume = 7\n";
        if (name == "empty") write_file(path_, "");
        if (name.starts_with("exactly") || name.starts_with("over")) {
            padding.resize(max_settings_bytes - 1 + (name.starts_with("over") ? 1 : 0), '#');
            write_file(path_, padding + "\n");
        }
        if (name == "a folder") fs::create_directories(path_);
        if (name == "a pipe") {
            ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
        }
        if (name == "unreadable") {
            // The superuser reads any file, so a locked one is no fault for it.
            if (geteuid() == 0) continue;
            write_file(path_, "volume = 7\n");
            fs::permissions(path_, fs::perms::none);
        }
        Options options;
        const SettingsRead read = read_settings(path_, options);
        EXPECT_EQ(read.problems,
                  c.problem.empty() ? std::vector<std::string>{} : std::vector{c.problem})
            << c.name;
        EXPECT_EQ(read.may_write, c.may_write) << c.name;
        EXPECT_EQ(options.volume, name.starts_with("exactly") ? 7 : 100) << c.name;
        if (name == "unreadable") fs::permissions(path_, fs::perms::owner_all);
    }
}

TEST(SettingsText, ChangesGoIntoTheirOwnLinesAndEveryOtherLineIsKept) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::pair<std::string, std::string>> changes;
        std::string after;
    };
    const Case cases[] = {
        {"a setting already there",
         "# mine\nvolume = 60\nnot a setting\ncolour = red\n",
         {{"volume", "30"}},
         "# mine\nvolume = 30\nnot a setting\ncolour = red\n"},
        {"a new setting at the end, the last line ended first",
         "mute = yes",
         {{"size", "1000x700"}},
         "mute = yes\nsize = 1000x700\n"},
        {"each line of a setting given twice",
         "volume = 1\nvolume=2\r\nscale = 2\n",
         {{"volume", "9"}, {"fullscreen", "yes"}},
         "volume = 9\nvolume = 9\r\nscale = 2\nfullscreen = yes\n"},
        {"a comment that names a setting is no setting",
         "# volume = 60\n",
         {{"volume", "30"}},
         "# volume = 60\nvolume = 30\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(settings_with(c.before, c.changes), c.after) << c.name;
    // A new file starts with a few lines for the person who opens it.
    const std::string fresh = settings_with("", {{"mute", "yes"}});
    EXPECT_TRUE(fresh.starts_with("# Korvane's settings")) << fresh;
    EXPECT_NE(fresh.find("scale size fullscreen square-pixels scaling volume mute"),
              std::string::npos)
        << fresh;
    EXPECT_TRUE(fresh.ends_with(".\nmute = yes\n")) << fresh;
}

TEST(SettingsText, OnlyTheSettingsThatDifferAreChanges) {
    Options before, after;
    before.volume = 60;
    after.volume = 70;
    after.size = "700x500";
    after.fps = 5;  // not a setting
    const std::vector<std::pair<std::string, std::string>> expected = {{"size", "700x500"},
                                                                       {"volume", "70"}};
    EXPECT_EQ(changed_settings(before, after), expected);
    EXPECT_TRUE(changed_settings(after, after).empty());
}

TEST_F(SettingsFile, ALinkOrAFolderInItsPlaceIsNeverWrittenThrough) {
    const fs::path target = folder_ / "elsewhere";
    write_file(target, "volume = 5\n");
    fs::create_symlink(target, path_);
    std::string error;
    EXPECT_FALSE(write_settings(path_, "volume = 60\n", error));
    EXPECT_EQ(error, path_.string() + " is a link, which is not written through");
    EXPECT_EQ(text_of(target), "volume = 5\n");
    EXPECT_TRUE(fs::is_symlink(path_));
    fs::remove(path_);
    fs::create_symlink(folder_ / "nothing", path_);  // dangling
    EXPECT_FALSE(write_settings(path_, "volume = 60\n", error));
    EXPECT_FALSE(fs::exists(folder_ / "nothing"));
    fs::remove(path_);
    fs::create_directories(path_);
    EXPECT_FALSE(write_settings(path_, "volume = 60\n", error));
    EXPECT_EQ(error, path_.string() + " is not a regular file");
    EXPECT_TRUE(fs::is_directory(path_));
}

// A program killed while it wrote leaves its new file beside the settings, which stay whole:
// the next program neither reads that file nor is kept from writing by it, nor removes it.
TEST_F(SettingsFile, AHalfWrittenFileOfAKilledProgramChangesNothing) {
    write_file(path_, "volume = 60\n");
    write_file(folder_ / "settings.new", "volume = 6");
    Options options;
    EXPECT_EQ(read_settings(path_, options).problems, std::vector<std::string>{});
    EXPECT_EQ(options.volume, 60);
    std::string error;
    ASSERT_TRUE(write_settings(path_, "volume = 70\n", error)) << error;
    EXPECT_EQ(text_of(path_), "volume = 70\n");
    EXPECT_EQ(text_of(folder_ / "settings.new"), "volume = 6");
    EXPECT_EQ(others(), std::vector<std::string>{"settings.new"});
}

// A disk that takes no more, made by the limit on a file's size (which the superuser meets too).
TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndNothingBeside) {
    write_file(path_, "volume = 60\n");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4;
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = write_settings(path_, "volume = 70\n", error);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + (folder_ / "settings.new").string() + ": File too large");
    EXPECT_EQ(text_of(path_), "volume = 60\n");
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(SettingsFile, TheFolderIsMadeForTheFirstFile) {
    const fs::path deep = testing::test_folder() / "fresh" / "korvane" / "settings";
    std::string error;
    ASSERT_TRUE(write_settings(deep, "mute = yes\n", error)) << error;
    EXPECT_EQ(text_of(deep), "mute = yes\n");
}

// `--settings settings`: a name without a folder is the current folder's, which is there already.
TEST_F(SettingsFile, ANameWithoutAFolderIsWrittenInTheCurrentOne) {
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    std::string error;
    const bool written = write_settings("settings", "mute = yes\n", error);
    fs::current_path(before);
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(text_of(path_), "mute = yes\n");
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST(SettingsOptions, TheCommandLineOverridesTheFile) {
    Options from_file;
    from_file.volume = 40;
    from_file.mute = true;
    from_file.size = "900x600";
    const char* const arguments[] = {"--volume", "70", "--size=1000x700"};
    const ProgramInfo info{"kestrum", "Korvane", "", {}};
    const ParsedOptions parsed = parse_options(arguments, info, from_file);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.volume, 70);
    EXPECT_EQ(parsed.options.size, "1000x700");
    EXPECT_TRUE(parsed.options.mute) << "what the command line leaves alone stays the file's";
    const std::vector<std::string_view> given = {"--volume", "--size"};
    EXPECT_EQ(parsed.given, given);
}

TEST(SettingsMessages, ControlBytesShowAsEscapes) {
    EXPECT_EQ(escape_control_bytes("a\tb\x7f\xc3\xa9\n"), "a\\x09b\\x7f\xc3\xa9\\x0a");
}

}  // namespace
}  // namespace korvane
