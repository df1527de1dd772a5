// Where kestrum looks for its data files, place by place, with temporary folders standing in
// for the current directory, the build tree, the XDG folders and the install.
#include "platform/program/data_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/programs.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Checks which folder find_data_directory picks when the same two file names lie in different
// places. The fixture builds the candidate folders empty under a temporary root and points a
// DataSearch at them; a case then fills some, sets the XDG values it needs and compares the
// result. The current directory is both the first place tried and the answer when no place
// qualifies.
constexpr std::string_view files[] = {"modes.kfs", "options.kfs"};

class DataDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testing::test_folder() / "places";
        // Files left by an earlier case or run would change which place wins, so the tree starts
        // empty.
        fs::remove_all(root_);
        for (const char* place :
             {"cwd", "bin/data", "xdg_home/korvane", "home/.local/share/korvane", "dirs1/korvane",
              "dirs2/korvane", "usr_local/korvane", "install"}) {
            fs::create_directories(root_ / place);
        }
        search_.current = root_ / "cwd";
        search_.executable_folder = root_ / "bin";
        search_.home = (root_ / "home").string();
        search_.install_folder = root_ / "install";
        // The defaults would reach the real /usr/share of this machine.
        search_.xdg_data_dirs = (root_ / "nowhere").string();
    }

    // Writes small files with the given names, both of them by default; a shorter list makes a
    // half-filled folder.
    void fill(const char* place, std::vector<std::string_view> names = {files[0], files[1]}) {
        for (std::string_view name : names) std::ofstream(root_ / place / name) << "x\n";
    }
    fs::path found() const { return find_data_directory(files, search_); }
    fs::path at(const char* place) const { return root_ / place; }

    fs::path root_;
    DataSearch search_;
};

TEST_F(DataDirectory, EachPlaceIsFoundWhenItIsTheOnlyOneWithTheFiles) {
    for (const char* place :
         {"bin/data", "xdg_home/korvane", "dirs1/korvane", "dirs2/korvane", "install"}) {
        // A second SetUp within the test removes the files of the previous round, so each place is
        // alone in holding them. It also resets search_.xdg_data_dirs, so the XDG values are set
        // after it.
        SetUp();
        search_.xdg_data_home = at("xdg_home").string();
        search_.xdg_data_dirs = at("dirs1").string() + ":" + at("dirs2").string();
        fill(place);
        EXPECT_EQ(found(), at(place)) << place;
    }
}

TEST_F(DataDirectory, TheOrderIsCurrentBuildTreeXdgHomeXdgDirsInstall) {
    search_.xdg_data_home = at("xdg_home").string();
    search_.xdg_data_dirs = at("dirs1").string() + ":" + at("dirs2").string();
    const char* order[] = {"cwd",           "bin/data",      "xdg_home/korvane",
                           "dirs1/korvane", "dirs2/korvane", "install"};
    for (const char* place : order) fill(place);
    for (const char* place : order) {
        EXPECT_EQ(found(), at(place)) << "every place after it also holds the files";
        fs::remove_all(at(place));
        // The folder comes back empty, so it is passed over for its lack of files and not because
        // it is missing.
        fs::create_directories(at(place));
    }
    EXPECT_EQ(found(), at("cwd")) << "none holds them: the current directory after all";
}

TEST_F(DataDirectory, BesideTheExecutableFirstTakesOnlyAWholeSetThere) {
    search_.beside_executable_first = true;
    struct Case {
        std::vector<std::string_view> beside, current;
        const char* expected;
    };
    const Case cases[] = {
        {{files[0], files[1]}, {files[0], files[1]}, "bin/data"},
        {{files[0]}, {files[0], files[1]}, "cwd"},
        {{}, {files[1]}, "cwd"},
    };
    for (const Case& c : cases) {
        SetUp();
        search_.beside_executable_first = true;
        fill("bin/data", c.beside);
        fill("cwd", c.current);
        EXPECT_EQ(found(), at(c.expected))
            << c.beside.size() << " beside, " << c.current.size() << " in the current directory";
    }
}

TEST_F(DataDirectory, OneFileInTheCurrentDirectoryIsEnoughButNotElsewhere) {
    fill("bin/data");
    fill("cwd", {"options.kfs"});
    EXPECT_EQ(found(), at("cwd")) << "the game's own File not found for the missing one";
    fs::remove(at("cwd") / "options.kfs");
    // One of the two names is not enough here, though it was enough in the current directory.
    fill("xdg_home/korvane", {"modes.kfs"});
    search_.xdg_data_home = at("xdg_home").string();
    EXPECT_EQ(found(), at("bin/data"));
    fs::remove_all(at("bin/data"));
    EXPECT_EQ(found(), at("cwd")) << "a half-filled XDG folder is passed over";
}

TEST_F(DataDirectory, UnsetEmptyOrRelativeXdgVariablesTakeTheirDefaults) {
    fill("home/.local/share/korvane");
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/share")}) {
        search_.xdg_data_home = value;
        EXPECT_EQ(found(), at("home/.local/share/korvane")) << value.value_or("(unset)");
    }
    // The files still lie under home, so falling back to cwd shows that the default is no longer
    // searched.
    search_.xdg_data_home = at("xdg_home").string();
    EXPECT_EQ(found(), at("cwd")) << "a set XDG_DATA_HOME replaces ~/.local/share";
}

TEST_F(DataDirectory, XdgDataDirsSkipsEmptyAndRelativeEntries) {
    fill("dirs2/korvane");
    // Two empty entries and a relative one come first, then dirs1, which is absolute but holds no
    // files, so the search must go on to the last entry.
    search_.xdg_data_dirs = "::relative:" + at("dirs1").string() + ":" + at("dirs2").string();
    EXPECT_EQ(found(), at("dirs2/korvane"));
}

TEST_F(DataDirectory, AFolderNamedLikeAFileDoesNotCount) {
    // The name exists in the current directory, but as a folder; if that counted, cwd would win
    // over bin/data.
    fs::create_directories(at("cwd") / "modes.kfs");
    fill("bin/data");
    EXPECT_EQ(found(), at("bin/data"));
}

}  // namespace
}  // namespace korvane
