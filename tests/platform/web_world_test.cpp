// A world loaded in the page during a recording: named in the recording's first line while no
// mission has read the world before, else the recording ends there; either way the next missions
// read the new world.
#include "platform/web/web_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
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

// Runs use_world on real folders and a real recording file. make_world writes worlds whose
// contents differ, so their hashes differ too, and Recording starts a recorder with the first
// world's hash in its origin. The tests then hand over the second world and compare the whole
// file. The outcome turns on whether a world file was opened since the recording began: presses
// and polls still allow renaming, open_text does not. The last test calls set_recording_world
// directly on files it must refuse.
constexpr std::string_view names[] = {"a.kfs", "b.kfs"};
// The same files as in names, one to a line as use_world takes them. The renaming test compares
// its result with a hash over names, so the two lists must agree.
constexpr const char* names_text = "a.kfs\nb.kfs";

// A world of two files in the test's folder.
fs::path make_world(const std::string& name, const std::string& contents) {
    const fs::path folder = test_folder() / name;
    fs::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, so each file is written out
    // and closed before the folder is hashed.
    for (std::string_view file : names) std::ofstream(folder / file) << contents;
    return folder;
}

struct Recording {
    fs::path path;
    RecordingOrigin origin{"kestrum", "1.0.0", 30, 0};

    // `watched`: the recording ends before a mission in another world, as a program's does.
    explicit Recording(const std::string& name, const fs::path& world, bool watched = false)
        : path(test_folder() / name) {
        testing::install_test_backend();
        machine().files.data_directory = world;
        origin.world = world_hash(world, names);
        std::string error;
        machine().recorder = start_recording(path, origin, error,
                                             watched ? std::span(names) : std::span(names, 0));
        EXPECT_TRUE(machine().recorder) << error;
    }
    ~Recording() { machine().recorder.reset(); }
};

TEST(WebWorld, ANewWorldBeforeAnyMissionIsTheRecordings) {
    const fs::path shipped = make_world("shipped", "shipped\n");
    const fs::path own = make_world("own", "own\n");
    Recording r("before_missions.txt", shipped);
    // The press and the poll put lines into the recording without opening a world file, so the
    // body is not empty when the first line is rewritten.
    key_pressed(find_pc_key("x")->make);
    queue_key_text("x");
    poll_key();
    EXPECT_EQ(use_world(own, r.path.string(), names_text), WorldTaken::renamed);
    EXPECT_EQ(machine().files.data_directory, own);
    ASSERT_TRUE(machine().recorder) << "the recording goes on";
    machine().recorder->session_ends();
    RecordingOrigin expected = r.origin;
    expected.world = world_hash(own, names);
    // If both worlds had the same hash, the comparison below would pass without any rewriting.
    EXPECT_NE(expected.world, r.origin.world);
    EXPECT_EQ(read_text_file(r.path), recording_header(expected) + "\npress x\npolls 1\nquit\n");
}

TEST(WebWorld, ANewWorldAfterAMissionEndsTheRecording) {
    const fs::path shipped = make_world("shipped_played", "shipped\n");
    const fs::path own = make_world("own_later", "own\n");
    Recording r("after_a_mission.txt", shipped);
    // Opening one file of the world is enough to count as having read it, and closing it does not
    // undo that.
    open_text("a.kfs");
    close_files();
    EXPECT_EQ(use_world(own, r.path.string(), names_text), WorldTaken::recording_ended);
    EXPECT_EQ(machine().files.data_directory, own);
    EXPECT_FALSE(machine().recorder);
    EXPECT_EQ(read_text_file(r.path), recording_header(r.origin) + "\nquit\n")
        << "a recording of the world it was made in, up to the new one";
}

void press_x() {
    key_pressed(find_pc_key("x")->make);
    queue_key_text("x");
    poll_key();
    key_released(find_pc_key("x")->make);
    poll_key();
}

// The data files edited between two missions while recording: the recording ends with quit
// before the mission in the new world, so it replays exactly with the world it names.
TEST(RecordingWorld, AMissionInAnotherWorldEndsTheRecordingBeforeIt) {
    const fs::path world = make_world("edited", "first\n");
    Recording r("edited_between_missions.txt", world, true);
    open_text("a.kfs");
    open_text("b.kfs");
    close_files();
    press_x();
    std::ofstream(world / "b.kfs") << "second\n";
    open_text("b.kfs");
    ASSERT_TRUE(machine().recorder);
    EXPECT_FALSE(read_text_file(r.path).ends_with("quit\n")) << "not at a mission's second file";
    ::testing::internal::CaptureStderr();
    open_text("a.kfs");
    const std::string said = ::testing::internal::GetCapturedStderr();
    close_files();
    press_x();
    const std::string recorded = read_text_file(r.path);
    EXPECT_EQ(recorded,
              recording_header(r.origin) + "\npress x\npolls 1\nrelease x\npolls 1\nquit\n");
    EXPECT_NE(said.find("the recording " + r.path.string() + " ends here: this mission's data "
                        "files are not the ones it was made with"),
              std::string::npos)
        << said;
    EXPECT_FALSE(machine().recorder->cut_short()) << "what it holds is whole";
    machine().recorder->session_ends();
    EXPECT_EQ(read_text_file(r.path), recorded) << "nothing after its quit";
}

TEST(RecordingWorld, AWorldTheRecordingWasRenamedForGoesOn) {
    const fs::path shipped = make_world("shipped_renamed", "shipped\n");
    const fs::path own = make_world("own_renamed", "own\n");
    Recording r("renamed_then_played.txt", shipped, true);
    ASSERT_EQ(use_world(own, r.path.string(), names_text), WorldTaken::renamed);
    open_text("a.kfs");
    close_files();
    press_x();
    machine().recorder->session_ends();
    EXPECT_TRUE(read_text_file(r.path).ends_with("\npress x\npolls 1\nrelease x\npolls 1\nquit\n"));
    EXPECT_EQ(read_text_file(r.path).find("quit"), read_text_file(r.path).rfind("quit"));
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
    // These lines are of the kind a recording's body holds, but there is no header before them.
    // The refusal must also leave the file as it was.
    std::ofstream(path) << "polls 3\npress x\n";
    std::string error;
    EXPECT_FALSE(set_recording_world(path, 1, error));
    EXPECT_NE(error.find("does not start as a recording"), std::string::npos) << error;
    EXPECT_EQ(read_text_file(path), "polls 3\npress x\n");
    EXPECT_FALSE(set_recording_world(test_folder() / "missing.txt", 1, error));
}

}  // namespace
}  // namespace korvane
