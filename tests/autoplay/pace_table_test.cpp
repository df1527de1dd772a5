// The pace table's figures and the default pace that follows from them.
#include <gtest/gtest.h>

#include "tools/autoplay/measure.h"

namespace korvane::testing {
namespace {

// Every mode with every hull at every pace, each cell completing `completed` of 20 missions.
std::vector<CellFigures> table_completing(int completed) {
    std::vector<CellFigures> cells;
    for (int mode = 0; mode < 6; ++mode) {
        for (int hull = 0; hull < 4; ++hull) {
            for (const int fps : measured_paces) {
                cells.push_back({.mode = mode,
                                 .hull = hull,
                                 .fps = fps,
                                 .missions = 20,
                                 .completed = completed,
                                 .sunk = 20 - completed,
                                 .median_seconds = completed > 0 ? 60.0f : 0.0f});
            }
        }
    }
    return cells;
}

CellFigures& cell(std::vector<CellFigures>& cells, int mode, int hull, int pace) {
    return cells[static_cast<std::size_t>((mode * 4 + hull) * 7 + pace)];
}

TEST(PaceTable, TheDefaultIsTheFastestPaceWinningEveryModeWithBronzeFourTimesInFive) {
    std::vector<CellFigures> cells = table_completing(20);
    EXPECT_EQ(fastest_winnable_pace(cells), 30);

    cell(cells, 3, 1, 6).completed = 15;  // Attack with Bronze at 30: 3 in 4 is too few
    cell(cells, 3, 1, 5).completed = 16;  // at 24 exactly 4 in 5 is enough
    EXPECT_EQ(fastest_winnable_pace(cells), 24);

    cell(cells, 0, 0, 5).completed = 0;  // Wooden does not count
    cell(cells, 0, 2, 5).completed = 0;  // nor does Steel
    EXPECT_EQ(fastest_winnable_pace(cells), 24);

    cell(cells, 5, 1, 5).completed = 10;  // Patrolling fails at 24 but wins at 20 and at 18
    cell(cells, 5, 1, 2).completed = 0;   // and fails at 15
    EXPECT_EQ(fastest_winnable_pace(cells), 20);

    cells.erase(cells.begin() + 2 * 28 + 7 + 4);  // Reconnaissance with Bronze at 20 unmeasured
    EXPECT_EQ(fastest_winnable_pace(cells), 18);

    EXPECT_EQ(fastest_winnable_pace(table_completing(15)), 0) << "no pace at all";
}

TEST(PaceTable, MedianOfOddAndEvenCountsAndOfNone) {
    EXPECT_FLOAT_EQ(median({30, 10, 20}), 20);
    EXPECT_FLOAT_EQ(median({40, 10, 30, 20}), 25);
    EXPECT_FLOAT_EQ(median({}), 0);
}

TEST(PaceTable, TheReportNamesThePaceAndHoldsEveryCell) {
    MeasureSettings settings;
    const std::vector<CellFigures> cells = table_completing(17);
    const std::string report = pace_report(cells, settings, {}, "pace.png");
    EXPECT_NE(report.find("is **30 frames a second**"), std::string::npos);
    EXPECT_NE(report.find("| Attack | 85 %, 60 s | 85 %, 60 s |"), std::string::npos);
    EXPECT_NE(report.find("![Missions completed against the pace](pace.png)"), std::string::npos);
    EXPECT_NE(report.find("| Landing | Titanium | 24 | 20 | 85 % | 15 % | 0 % | 0 % | 60 s |"),
              std::string::npos);
    std::vector<CellFigures> bronze;
    for (const CellFigures& c : table_completing(20)) {
        if (c.hull == 1) bronze.push_back(c);
    }
    bronze[3 * 7 + 6].completed = 11;  // Attack at 30 is the worst mode there
    const std::string with_variant =
        pace_report(cells, settings, {{"a player", {}, bronze}}, "pace.png");
    EXPECT_NE(with_variant.find("| a player | 100 % | 100 % | 100 % | 100 % | 100 % | 100 % | 55 % "
                                "| 24 fps |"),
              std::string::npos);
    const std::string none = pace_report(table_completing(3), settings, {}, "pace.png");
    EXPECT_NE(none.find("At no measured pace"), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
