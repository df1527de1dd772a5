// A world loaded in the page during a recording: named in the recording's first line while no
// mission has read the world before, else the recording ends there; either way the next missions
// read the new world.
#include "platform/web/web_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/exclusive_file.h"
#include "platform/platform.h"
#include "platform/program/recording.h"
#include "platform/script/recorder.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::read_text_file;
using testing::test_folder;

constexpr std::string_view names[] = {"a.kfs", "b.kfs"};
constexpr const char* names_text = "a.kfs\nb.kfs";

// A world of two files in the test's folder.
fs::path make_world(const std::string& name, const std::string& contents) {
    const fs::path folder = test_folder() / name;
    fs::create_directories(folder);
    for (std::string_view file : names) std::ofstream(folder / file) << contents;
    return folder;
}

struct Recording {
    fs::path path;
    RecordingOrigin origin{"kestrum", "1.0.0", 30, 0};

    explicit Recording(const std::string& name, const fs::path& world)
        : path(test_folder() / name) {
        testing::install_test_backend();
        machine().files.data_directory = world;
        origin.world = world_hash(world, names);
        std::string error;
        machine().recorder = start_recording(path, origin, error);
        EXPECT_TRUE(machine().recorder) << error;
    }
    ~Recording() { machine().recorder.reset(); }
};

TEST(WebWorld, ANewWorldBeforeAnyMissionIsTheRecordings) {
    const fs::path shipped = make_world("shipped", "shipped\n");
    const fs::path own = make_world("own", "own\n");
    Recording r("before_missions.txt", shipped);
    key_pressed(find_pc_key("x")->make);
    queue_key_text("x");
    poll_key();
    EXPECT_EQ(use_world(own, r.path.string(), names_text), WorldTaken::renamed);
    EXPECT_EQ(machine().files.data_directory, own);
    ASSERT_TRUE(machine().recorder) << "the recording goes on";
    machine().recorder->session_ends();
    RecordingOrigin expected = r.origin;
    expected.world = world_hash(own, names);
    EXPECT_NE(expected.world, r.origin.world);
    EXPECT_EQ(read_text_file(r.path), recording_header(expected) + "\npress x\npolls 1\nquit\n");
}

TEST(WebWorld, ANewWorldAfterAMissionEndsTheRecording) {
    const fs::path shipped = make_world("shipped_played", "shipped\n");
    const fs::path own = make_world("own_later", "own\n");
    Recording r("after_a_mission.txt", shipped);
    open_text("a.kfs");
    close_files();
    EXPECT_EQ(use_world(own, r.path.string(), names_text), WorldTaken::recording_ended);
    EXPECT_EQ(machine().files.data_directory, own);
    EXPECT_FALSE(machine().recorder);
    EXPECT_EQ(read_text_file(r.path), recording_header(r.origin) + "\nquit\n")
        << "a recording of the world it was made in, up to the new one";
}

TEST(WebWorld, WithoutARecordingTheWorldIsSimplyTaken) {
    testing::install_test_backend();
    machine().recorder.reset();
    const fs::path own = make_world("own_alone", "own\n");
    EXPECT_EQ(use_world(own, "", names_text), WorldTaken::not_recording);
    EXPECT_EQ(machine().files.data_directory, own);
}

TEST(WebWorld, OnlyARecordingsFirstLineIsRewritten) {
    const fs::path path = test_folder() / "not_a_recording.txt";
    std::ofstream(path) << "polls 3\npress x\n";
    std::string error;
    EXPECT_FALSE(set_recording_world(path, 1, error));
    EXPECT_NE(error.find("does not start as a recording"), std::string::npos) << error;
    EXPECT_EQ(read_text_file(path), "polls 3\npress x\n");
    EXPECT_FALSE(set_recording_world(test_folder() / "missing.txt", 1, error));
}

}  // namespace
}  // namespace korvane
