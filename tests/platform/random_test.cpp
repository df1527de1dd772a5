// The random generator: a fixed sequence per seed, always within [0, 1).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// Takes runs of numbers from the one global generator and checks that they repeat for a seed,
// differ between seeds and spread evenly over the unit range. Every draw advances that shared
// state, so the order of seeding and drawing decides what a test sees. Installing the test backend
// puts the generator back at its unseeded start, which is why each test does it first.
std::vector<float> draws(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(random_unit());
    return values;
}

TEST(Random, SameSeedSameSequence) {
    testing::install_test_backend();
    seed_random(43200.5f);
    const auto first = draws(100);
    // These draws leave the generator at another point, so the second seeding must set its whole
    // state again.
    draws(7);
    seed_random(43200.5f);
    EXPECT_EQ(draws(100), first);
}

TEST(Random, UnseededStartIsTheSameEveryRun) {
    testing::install_test_backend();
    const auto first = draws(50);
    testing::install_test_backend();
    EXPECT_EQ(draws(50), first);
    seed_random(0);
    EXPECT_NE(draws(50), first) << "seeding leaves the start sequence";
}

TEST(Random, NearbySeedsGiveDifferentSequences) {
    testing::install_test_backend();
    // 0 and -0.0f compare equal as floats but differ in their sign bit, so a seed must count by
    // its bits and not by its value.
    const float seeds[] = {43200.5f, 43200.25f, 43200.75f, 0, -0.0f, 1, 86399.99f};
    std::vector<std::vector<float>> sequences;
    for (float seed : seeds) {
        seed_random(seed);
        sequences.push_back(draws(8));
    }
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        for (std::size_t j = i + 1; j < sequences.size(); ++j) {
            EXPECT_NE(sequences[i], sequences[j]) << "seeds " << seeds[i] << " and " << seeds[j];
        }
    }
}

TEST(Random, UniformInTheHalfOpenUnitRange) {
    testing::install_test_backend();
    seed_random(1234);
    std::array<int, 10> buckets{};
    float lowest = 1, highest = 0;
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i) {
        const float u = random_unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
        // The check that u is below 1 must come first: a u of 1 would give index 10, one past the
        // last bucket.
        ++buckets[static_cast<int>(u * 10)];
    }
    EXPECT_LT(lowest, 0.0001f);
    EXPECT_GT(highest, 0.9999f);
    // Each bucket should hold about 20000 draws and may be off by 2000.
    for (int bucket : buckets) EXPECT_NEAR(bucket, count / 10, count / 100);
    // The game's draws such as floor(u * 640) must reach both ends and never 640.
    std::array<bool, 640> columns{};
    // This gives about 156 draws a column, so a column left empty points to the generator and not
    // to chance.
    for (int i = 0; i < 100000; ++i)
        columns[static_cast<int>(korvane::floor(random_unit() * 640))] = true;
    for (int x = 0; x < 640; ++x) EXPECT_TRUE(columns[x]) << "column " << x;
}

}  // namespace
}  // namespace korvane
