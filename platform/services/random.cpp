// The random generator: PCG32 (XSH RR) on the machine's one state, seeded from a float's bits.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr std::uint64_t multiplier = 6364136223846793005ULL;
constexpr std::uint64_t increment = 1442695040888963407ULL;

std::uint32_t next_bits(RandomState& random) {
    const std::uint64_t old = random.state;
    random.state = old * multiplier + increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<int>(old >> 59U);
    return std::rotr(xorshifted, rotation);
}

// Spreads the 32 seed bits over the whole state, so seeds a tick apart start far apart.
std::uint64_t mix_seed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

// A float's bits, by copy: std::bit_cast is missing from some standard libraries we build with.
std::uint32_t bits_of(float x) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

}  // namespace

void seed_random(float seed) {
    RandomState& random = machine().random;
    random.state = 0;
    next_bits(random);
    random.state += mix_seed(bits_of(seed));
    next_bits(random);
}

float random_unit() {
    // 24 bits fill a float's mantissa exactly, so the quotient is never rounded up to 1.
    const std::uint32_t bits = next_bits(machine().random) >> 8U;
    return static_cast<float>(bits) / 16777216.0f;
}

}  // namespace korvane
