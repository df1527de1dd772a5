// The plain per-pixel form of the window's scaling, for comparing the window and its scaler with:
// each output pixel the area-weighted mean of the source pixels under it, in doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/png_image.h"

namespace korvane::testing {

// How much of output pixel `x` (of `output` across `source`) source pixel `i` covers, 0-1.
inline double share_of(int i, int x, int output, int source) {
    const double scale = static_cast<double>(output) / source;
    const double from = std::max<double>(x, i * scale);
    const double to = std::min<double>(x + 1, (i + 1) * scale);
    return std::max(0.0, to - from);
}

// The 0xRRGGBB picture `in` (width x height) at out_width x out_height, every output pixel the
// mean of the source pixels under it weighted by area.
inline std::vector<std::uint32_t> area_scaled(const std::vector<std::uint32_t>& in, int width,
                                              int height, int out_width, int out_height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(out_width) * out_height);
    const double sx = static_cast<double>(width) / out_width;
    const double sy = static_cast<double>(height) / out_height;
    for (int y = 0; y < out_height; ++y) {
        const int j0 = static_cast<int>(std::floor(y * sy));
        const int j1 = std::min(height - 1, static_cast<int>(std::ceil((y + 1) * sy)));
        for (int x = 0; x < out_width; ++x) {
            const int i0 = static_cast<int>(std::floor(x * sx));
            const int i1 = std::min(width - 1, static_cast<int>(std::ceil((x + 1) * sx)));
            double channel[3] = {0, 0, 0};
            for (int j = j0; j <= j1; ++j) {
                const double wy = share_of(j, y, out_height, height);
                if (wy == 0) continue;
                for (int i = i0; i <= i1; ++i) {
                    const double w = wy * share_of(i, x, out_width, width);
                    const std::uint32_t c = in[static_cast<std::size_t>(j) * width + i];
                    for (int k = 0; k < 3; ++k) channel[k] += w * (c >> (16 - 8 * k) & 255);
                }
            }
            std::uint32_t c = 0;
            for (int k = 0; k < 3; ++k) {
                c |= static_cast<std::uint32_t>(std::lround(channel[k])) << (16 - 8 * k);
            }
            out[static_cast<std::size_t>(y) * out_width + x] = c;
        }
    }
    return out;
}

// The largest difference of any channel between two 0xRRGGBB pixels.
inline int channel_difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int k = 0; k < 3; ++k) {
        most = std::max(most, std::abs(static_cast<int>(a >> (8 * k) & 255) -
                                       static_cast<int>(b >> (8 * k) & 255)));
    }
    return most;
}

}  // namespace korvane::testing
