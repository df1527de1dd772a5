// Area scaling of the page: an output pixel takes the colours of the page pixels under it in
// proportion to how much of it each covers, which at a whole multiple is nearest-neighbour exactly
// and above one leaves only a pixel's last fraction blended, and below one keeps every column.
#include "platform/sdl/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

// The page pixel whose area holds the output pixel's centre, for nearest-neighbour scaling.
AxisMap::Pixel nearest_pixel(int output, int output_size, int source_size) {
    AxisMap::Pixel p;
    p.first = source_pixel(output, output_size, source_size);
    return p;
}

// In units of 1/source_size of an output pixel (source pixel i covers [i*output_size,
// (i+1)*output_size), output pixel x covers [x*source_size, (x+1)*source_size)), the shares are
// whole numbers; rounding their running sum keeps the 256ths adding up to 256 exactly.
AxisMap::Pixel covered_pixel(int output, int output_size, int source_size) {
    const std::int64_t n = output_size, s = source_size;
    const std::int64_t start = output * s, end = start + s;
    AxisMap::Pixel p;
    p.first = static_cast<int>(start / n);
    p.taps = 0;
    std::int64_t done = 0;
    int given = 0;
    for (std::int64_t i = p.first; i * n < end && p.taps < AxisMap::most_taps; ++i) {
        done = std::min(end, (i + 1) * n) - start;
        const int share = static_cast<int>((256 * done + s / 2) / s) - given;
        p.weight[p.taps++] = static_cast<std::uint16_t>(share);
        given += share;
    }
    while (p.taps > 1 && p.weight[p.taps - 1] == 0) --p.taps;
    return p;
}

// Four colours mixed in shares of 256ths adding up to 256.
std::uint32_t mix_taps(const std::uint32_t* colours, const std::uint16_t* weight, int taps) {
    std::uint32_t even = 0x00800080u, odd = 0x00800080u;
    for (int t = 0; t < taps; ++t) {
        even += (colours[t] & 0x00FF00FFu) * weight[t];
        odd += (colours[t] >> 8 & 0x00FF00FFu) * weight[t];
    }
    return (even >> 8 & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

}  // namespace

AxisMap::AxisMap(int output_size, int source_size, bool blend) {
    pixels_.resize(output_size);
    first_showing_.assign(source_size + 1, output_size);
    for (int x = 0; x < output_size; ++x) {
        pixels_[x] = blend ? covered_pixel(x, output_size, source_size)
                           : nearest_pixel(x, output_size, source_size);
        plain_ = plain_ && pixels_[x].taps == 1;
    }
    // Walking back, each page pixel's first output pixel; one no output pixel shows takes the next.
    for (int x = output_size - 1; x >= 0; --x) {
        for (int t = 0; t < pixels_[x].taps; ++t) first_showing_[pixels_[x].first + t] = x;
    }
    for (int i = source_size - 1; i >= 0; --i) {
        first_showing_[i] = std::min(first_showing_[i], first_showing_[i + 1]);
    }
    end_showing_.assign(source_size, 0);
    for (int x = 0; x < output_size; ++x) {
        for (int t = 0; t < pixels_[x].taps; ++t) end_showing_[pixels_[x].first + t] = x + 1;
    }
}

Viewport picture_viewport(int output_width, int output_height, bool square_pixels,
                          ScalingMode mode) {
    if (mode != ScalingMode::integer) return letterbox(output_width, output_height, square_pixels);
    const int base_height = square_pixels ? page_height : 480;
    const int multiple = std::max(1, std::min(output_width / page_width, output_height / base_height));
    Viewport v;
    v.width = page_width * multiple;
    v.height = base_height * multiple;
    v.x = (output_width - v.width) / 2;
    v.y = (output_height - v.height) / 2;
    return v;
}

void SharpScaler::fit(int width, int height, bool square_pixels, ScalingMode mode) {
    width_ = width;
    height_ = height;
    viewport_ = picture_viewport(width, height, square_pixels, mode);
    const bool blend = mode != ScalingMode::nearest;
    columns_ = AxisMap(viewport_.width, page_width, blend);
    rows_ = AxisMap(viewport_.height, page_height, blend);
    for (auto& row : widened_) row.assign(viewport_.width, 0);
    widened_row_.fill(-1);
}

const std::uint32_t* SharpScaler::widened_row(const Page& page,
                                              const std::array<std::uint32_t, 16>& colours,
                                              int page_row, int slot) {
    std::vector<std::uint32_t>& out = widened_[slot];
    if (widened_row_[slot] == page_row) return out.data();
    widened_row_[slot] = page_row;
    const std::uint8_t* source = &page[static_cast<std::size_t>(page_row) * page_width];
    const int width = columns_.size();
    for (int x = 0; x < width; ++x) {
        const AxisMap::Pixel& p = columns_[x];
        if (p.taps == 1) {
            out[x] = colours[source[p.first] & 15];
            continue;
        }
        std::array<std::uint32_t, AxisMap::most_taps> under{};
        for (int t = 0; t < p.taps; ++t) under[t] = colours[source[p.first + t] & 15];
        out[x] = mix_taps(under.data(), p.weight.data(), p.taps);
    }
    return out.data();
}

void SharpScaler::scale_rows(const Page& page, const std::array<std::uint32_t, 16>& colours,
                             int from, int to, std::uint32_t* pixels, std::ptrdiff_t pitch) {
    auto row_at = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                (viewport_.y + y) * pitch) +
               viewport_.x;
    };
    // The page may have changed since the last call: nothing widened then is kept.
    widened_row_.fill(-1);
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(viewport_.width);
    from = std::max(from, 0);
    to = std::min(to, rows_.size());
    for (int y = from; y < to; ++y) {
        const AxisMap::Pixel& p = rows_[y];
        std::uint32_t* out = row_at(y);
        // A plain row showing the same page row as the one above is a copy of it.
        if (p.taps == 1 && y > from && rows_[y - 1].taps == 1 && rows_[y - 1].first == p.first) {
            std::memcpy(out, row_at(y - 1), bytes);
            continue;
        }
        if (p.taps == 1) {
            std::memcpy(out, widened_row(page, colours, p.first, p.first % AxisMap::most_taps),
                        bytes);
            continue;
        }
        std::array<const std::uint32_t*, AxisMap::most_taps> under{};
        for (int t = 0; t < p.taps; ++t) {
            under[t] = widened_row(page, colours, p.first + t, (p.first + t) % AxisMap::most_taps);
        }
        if (p.taps == 2) {
            const std::uint32_t weight = p.weight[0];
            for (int x = 0; x < viewport_.width; ++x) out[x] = mix(under[0][x], under[1][x], weight);
            continue;
        }
        for (int x = 0; x < viewport_.width; ++x) {
            std::array<std::uint32_t, AxisMap::most_taps> column{};
            for (int t = 0; t < p.taps; ++t) column[t] = under[t][x];
            out[x] = mix_taps(column.data(), p.weight.data(), p.taps);
        }
    }
}

void SharpScaler::fill_border(std::uint32_t border, std::uint32_t* pixels,
                              std::ptrdiff_t pitch) const {
    const Viewport& v = viewport_;
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + y * pitch);
        if (y < v.y || y >= v.y + v.height) {
            std::fill(row, row + width_, border);
            continue;
        }
        std::fill(row, row + v.x, border);
        std::fill(row + v.x + v.width, row + width_, border);
    }
}

}  // namespace korvane
