// Mission set-up: how the data files are read, and how broken ones end the program.
#include "mission/setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "mission/scene.h"
#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// Runs the game's set-up on small worlds written for the purpose and looks at the state it leaves.
// A test changes one or more texts of a WorldFiles, whose defaults form a complete world, and
// passes it to set_up_world, which rewrites the folder and reads it. Worlds that must fail run in
// a child process, where the exit code and the message are checked.
class MissionSetUp : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
};

// A record's first number ends up as unit A's vehicle, so giving the records different first
// numbers shows which one was chosen.
struct KeyCase {
    const char* name;
    const char* modes;
    float unit_a_vehicle;  // which record was read
};

// Three records that tell themselves apart by their first number.
const KeyCase key_cases[] = {
    {"capitals", "DEFENSE\n1,0,0,0,0,0,0,0,0,0,0,0,5\n", 1},
    {"small letters", "defense\n2,0,0,0,0,0,0,0,0,0,0,0,5\n", 2},
    {"blank after the key is another key",
     "Defense \n3,0,0,0,0,0,0,0,0,0,0,0,5\ndEfEnSe\n4\n"
     "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n5\n",
     4},
    {"first of two equal keys",
     "Escort\n5,0,0,0,0,0,0,0,0,0,0,0,5\ndefense\n6,0,0,0,0,0,0,0,0,0,"
     "0,0,5\nDefense\n7,0,0,0,0,0,0,0,0,0,0,0,5\n",
     6},
    {"blanks between numbers", "Defense\n8 0 0 0 0 0 0 0 0 0 0 0 5\n", 8},
};

TEST_F(MissionSetUp, ModeRecordIsFoundByItsWholeKeyLineInAnyLetterCase) {
    for (const KeyCase& c : key_cases) {
        WorldFiles files;
        // The other three files keep their defaults, so the outcome depends on the mode record
        // alone.
        files.modes = c.modes;
        const MissionState s = set_up_world(files);
        EXPECT_EQ(s.unit_a.vehicle, c.unit_a_vehicle) << c.name;
    }
}

TEST_F(MissionSetUp, CommasAndOneNumberALineReadTheSame) {
    const char* layouts[] = {
        "Defense\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13\n",
        "Defense\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n",
        "Defense\n1,2,3\n4,5,6,7\n\n8,9,10,11\n12\n13\n",
    };
    for (const char* layout : layouts) {
        WorldFiles files;
        files.modes = layout;
        // The vehicle count is raised because the record names vehicles up to 10, more than the
        // default 8. The vehicle file must then have 13 lines, or set-up would run past its end.
        files.options = "4\n13\n";
        files.vehic = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n";
        const MissionState s = set_up_world(files);
        // Listed in the order of the record: three unit vehicles, a vehicle and a bearing for each
        // of four posts, the scenery bearing, and the kills to win. That is 3 + 8 + 1 + 1 = 13
        // numbers.
        const float read[] = {
            s.unit_a.vehicle, s.unit_b.vehicle,  s.unit_c.vehicle, s.post1.vehicle, s.post1.bearing,
            s.post2.vehicle,  s.post2.bearing,   s.post3.vehicle,  s.post3.bearing, s.post4.vehicle,
            s.post4.bearing,  s.scenery_bearing, s.kills_to_win};
        for (int i = 0; i < 13; ++i) EXPECT_EQ(read[i], i + 1) << layout << " number " << i + 1;
    }
}

TEST_F(MissionSetUp, RecordsBeforeTheMatchAreSkippedLineByLine) {
    // The number line of the earlier record reads like the key: it is taken as the key line.
    WorldFiles files;
    // With the key "9,9,9" the second line matches, and the next two lines supply 10 + 3 = 13
    // numbers, a full record. With the key "Defense" the same lines are passed over.
    files.modes = "Escort\n9,9,9\n9,9,9,9,9,9,9,9,9,9\n9,9,9\nDefense\n5,0,0,0,0,0,0,0,0,0,0,0,5\n";
    EXPECT_EQ(set_up_world(files, "9,9,9").unit_a.vehicle, 9)
        << "a number line before the match is just a line, and can be a key";
    EXPECT_EQ(set_up_world(files, "Defense").unit_a.vehicle, 5);
}

TEST_F(MissionSetUp, StagePictureIsLineNAndLineNPlusStageCount) {
    WorldFiles files;
    const MissionState s = set_up_world(files, "Defense", 2);
    // Four stages take two lines each, and the unused entry 0 makes nine, so that stage and
    // vehicle numbers can serve as indices directly.
    ASSERT_EQ(s.stage_lines.size(), 9u);
    EXPECT_EQ(s.stage_lines[0], "");
    EXPECT_EQ(s.vehicle_lines[0], "");
    const std::string macro = scenery_macro(s);
    EXPECT_EQ(macro.substr(macro.size() - 8), "C2R2C6R6") << macro;
}

TEST_F(MissionSetUp, LinesAfterThoseReadAreIgnored) {
    WorldFiles files;
    // One stage needs two lines and two vehicles need two, so the third line of either file, like
    // the 99 here, must stay unread.
    files.options = "1\n2\n99\n";
    files.escenari = "one\ntwo\nthree\n";
    files.vehic = "first\nsecond\nthird\n";
    const MissionState s = set_up_world(files);
    EXPECT_EQ(s.stage_lines, (std::vector<std::string>{"", "one", "two"}));
    EXPECT_EQ(s.vehicle_lines, (std::vector<std::string>{"", "first", "second"}));
}

TEST_F(MissionSetUp, EndsInGraphicsWithTheHiddenPageDrawnAndTheTargetAtFullHealth) {
    WorldFiles files;
    const MissionState s = set_up_world(files);
    const DisplayState& d = machine().display;
    EXPECT_EQ(d.mode, 9);
    EXPECT_EQ(d.active_page, 1);
    EXPECT_EQ(d.visual_page, 0);
    EXPECT_EQ(s.locked_health, 100);
    EXPECT_EQ(d.foreground, 15) << "set-up's colour stays for the first frame";
    EXPECT_FALSE(machine().files.open);
}

TEST_F(MissionSetUp, RandomNumbersAreSeededFromTheClock) {
    WorldFiles files;
    set_up_world(files);
    // This must be the first number drawn after set-up. Seeding again from the same clock reading
    // then gives it once more, which also requires that set-up draws nothing after seeding and
    // that the test clock has not moved on.
    const float first = random_unit();
    seed_random(timer_seconds());
    EXPECT_EQ(first, random_unit());
}

TEST_F(MissionSetUp, TwoMissionsReadTheFilesTwice) {
    WorldFiles files;
    EXPECT_EQ(set_up_world(files).post1.bearing, 90);
    const std::filesystem::path dir = machine().files.data_directory;
    // The file is overwritten in place, so the second set-up reads the same path with new
    // contents. The stream is a temporary and closes at the end of this statement, before set-up
    // opens the file.
    std::ofstream(dir / "modes.kfs") << "Defense\n1,2,3,4,33,5,60,6,120,0,0,90,10\n";
    MissionState second = start_values({"Defense", 1, 90, 200, 800});
    set_up_mission(second);
    EXPECT_EQ(second.post1.bearing, 33);
}

TEST(PictureAt, AnIndexOutsideTheTableIsAnEmptyPicture) {
    const std::vector<std::string> lines = {"", "one", "two"};
    const std::pair<float, const char*> cases[] = {
        {1, "one"}, {2.4f, "two"}, {1.5f, "two"}, {0, ""},      {-0.4f, ""}, {-1, ""},
        {3, ""},    {2.6f, ""},    {1e30f, ""},   {-1e30f, ""}, {NAN, ""},   {INFINITY, ""}};
    for (const auto& [index, picture] : cases) {
        EXPECT_EQ(picture_at(lines, index), picture) << index;
    }
}

// The message is used as a regular expression that has to match somewhere in the error output. The
// case of a billion stages makes use of this with ".*", which leaves open how the number is
// printed.
struct FailureCase {
    const char* name;
    WorldFiles files;
    const char* message;  // on standard error
};

WorldFiles with_modes(const char* modes) {
    WorldFiles w;
    w.modes = modes;
    return w;
}
WorldFiles with_options(const char* options) {
    WorldFiles w;
    w.options = options;
    return w;
}
// Takes a pointer to the member to blank. use_world does not write an empty text, so that file is
// missing from the folder.
WorldFiles without(std::string WorldFiles::*file) {
    WorldFiles w;
    w.*file = "";
    return w;
}

TEST_F(MissionSetUp, BrokenWorldsEndTheProgramWithTheirMessage) {
    WorldFiles short_stages;
    // Seven lines are one short of the 2 * 4 that the default options ask for; the three vehicle
    // lines below fall short of 8.
    short_stages.escenari = "1\n2\n3\n4\n5\n6\n7\n";
    WorldFiles short_vehicles;
    short_vehicles.vehic = "1\n2\n3\n";
    const FailureCase cases[] = {
        {"no modes file", without(&WorldFiles::modes), "File not found"},
        {"no options file", without(&WorldFiles::options), "File not found"},
        {"no stages file", without(&WorldFiles::escenari), "File not found"},
        {"no vehicles file", without(&WorldFiles::vehic), "File not found"},
        {"no such mode", with_modes("Escort\n1,2,3,4,5,6,7,8,9,10,11,12,13\n"),
         "Input past end of file"},
        {"twelve numbers", with_modes("Defense\n1,2,3,4,5,6,7,8,9,10,11,12\n"),
         "Input past end of file"},
        {"one count", with_options("4\n"), "Input past end of file"},
        {"seven stage lines", short_stages, "Input past end of file"},
        {"three vehicle lines", short_vehicles, "Input past end of file"},
        {"no kills to win", with_modes("Defense\n1,2,3,4,5,6,7,8,9,10,11,12,0\n"),
         "modes.kfs: kills to win of mode \"Defense\" is 0; it must be more than 0"},
        {"negative kills", with_modes("Defense\n1,2,3,4,5,6,7,8,9,10,11,12,-2\n"),
         "modes.kfs: kills to win of mode \"Defense\" is -2; it must be more than 0"},
        {"negative stages", with_options("-1\n8\n"),
         "options.kfs: stage count is -1; it must lie between 0 and 50000"},
        {"a billion stages", with_options("1e9\n8\n"),
         "options.kfs: stage count is .*; it must lie between 0 and 50000"},
        {"negative vehicles", with_options("4\n-8\n"),
         "options.kfs: vehicle count is -8; it must lie between 0 and 100000"},
        {"too many vehicles", with_options("4\n100001\n"),
         "options.kfs: vehicle count is 100001; it must lie between 0 and 100000"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up runs in a child process, so its exit does not end the test program and the
        // remaining cases still run.
        EXPECT_EXIT(set_up_world(c.files), ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace korvane::testing
