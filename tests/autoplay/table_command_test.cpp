// The one command behind docs/pace.md: autoplay plays every cell in several processes and
// writes the same table and plots again for the same settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

// Runs the built autoplay program as a separate process and judges it by its exit status, its
// output and the files it writes. This test makes the table twice with equal settings and compares
// the texts; the other gives it a world in which only one mode can be found and expects an error
// and no table. Each keeps its files in the folder from test_folder().
TEST(TableCommand, WritesEveryCellAndBothPlotsAndTheSameAgain) {
    const auto folder = test_folder();
    const std::string command = std::string(KORVANE_BUILD_DIR) + "/autoplay --data " +
                                KORVANE_SOURCE_DIR + "/data --missions 1 --jobs 3 --limit 60";
    auto run = [&](const std::string& name) {
        return run_command(command + " --table " + (folder / (name + ".md")).string() + " --plot " +
                           (folder / (name + ".png")).string());
    };
    const RunResult first = run("pace");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("fastest winnable pace: "), std::string::npos);
    const std::string table = read_text_file(folder / "pace.md");
    // Matches rows of mode, hull, pace and a mission count of 1, which comes from --missions 1 and
    // must change with it. Only the newline before a row is consumed, so neighbouring rows are all
    // counted.
    const std::regex cell_row("\\n\\| [A-Za-z]+ \\| [A-Za-z]+ \\| [0-9]+ \\| 1 \\|");
    const auto rows = std::distance(std::sregex_iterator(table.begin(), table.end(), cell_row),
                                    std::sregex_iterator());
    EXPECT_EQ(rows, 6 * 4 * 7) << "every mode and hull at every pace";
    EXPECT_NE(table.find("| not leading the units |"), std::string::npos);

    // The command is given one plot name; the second file takes the same name with -players added.
    for (const char* plot : {"pace.png", "pace-players.png"}) {
        const PngImage image = load_png(folder / plot);
        ASSERT_EQ(image.width, 640) << plot;
        ASSERT_EQ(image.height, 350) << plot;
        EXPECT_GT(image.count(8, 0, 0, 639, 349), 500) << plot << ": the panels' frames";
        EXPECT_GT(image.count(15, 0, 30, 639, 349), 50) << plot << ": a white line or label";
    }
    const PngImage modes = load_png(folder / "pace.png");
    for (const int colour : {9, 10, 11, 12, 13, 14}) {
        EXPECT_GT(modes.count(colour, 40, 40, 639, 320), 20) << "mode line in colour " << colour;
    }

    ASSERT_EQ(run("again").status, 0);
    // The same missions, figures and plots; only the names of the plots differ.
    const std::string again = std::regex_replace(
        read_text_file(folder / "again.md"), std::regex("again(-players)?\\.png"), "pace$1.png");
    // The replacement carries the optional -players over as $1, so both plot names are turned
    // back. EXPECT_TRUE keeps two whole tables out of a failure's output.
    EXPECT_TRUE(again == table) << "the second table differs from the first";
}

TEST(TableCommand, AWorldThatCannotBePlayedGivesNoTable) {
    const auto folder = test_folder();
    const std::filesystem::path world = folder / "world";
    std::filesystem::create_directories(world);
    for (const char* name : {"options.kfs", "escenari.kfs", "vehic.kfs"}) {
        std::filesystem::copy_file(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / name,
                                   world / name);
    }
    // A complete record for Defense and nothing after it, so a search for another mode runs off
    // the end of the file.
    std::ofstream(world / "modes.kfs")
        << "Defense\n1, 1, 1\n9, 95, 10, 70, 6, 200, 6, 300\n90, 10\n";
    const RunResult run =
        run_command(std::string(KORVANE_BUILD_DIR) + "/autoplay --data " + world.string() +
                    " --missions 1 --jobs 2 --table " + (folder / "pace.md").string() + " --plot " +
                    (folder / "pace.png").string());
    EXPECT_EQ(run.status, 1);
    // The cause, from the file's reader, and the general failure must both reach standard error.
    EXPECT_NE(run.err.find("modes.kfs: Input past end of file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("a process playing the missions failed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "pace.md")) << "no table with holes in it";
}

}  // namespace
}  // namespace korvane::testing
