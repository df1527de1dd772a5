// A page's clears, copies and scrolling, which keep what each row knows.
#include "platform/page.h"

#include <cstring>

namespace korvane {

void Page::forget_rows(int from, int to, std::uint8_t colour) {
    std::fill(rows_first_.begin() + from, rows_first_.begin() + to, std::int16_t{page_width});
    std::fill(rows_last_.begin() + from, rows_last_.begin() + to, std::int16_t{-1});
    std::fill(rows_rest_.begin() + from, rows_rest_.begin() + to, colour);
}

// A row already of the colour needs only what was drawn on it since; rows that need all their
// pixels lie end to end, one stretch each.
void Page::fill_rows(int top, int bottom, std::uint8_t colour) {
    int run_start = -1;
    const auto fill_run = [&](int end) {
        if (run_start < 0) return;
        std::memset(&pixels_[static_cast<std::size_t>(run_start) * page_width], colour,
                    static_cast<std::size_t>(end - run_start) * page_width);
        run_start = -1;
    };
    for (int y = top; y <= bottom; ++y) {
        if (rows_rest_[y] != colour) {
            if (run_start < 0) run_start = y;
            continue;
        }
        fill_run(y);
        const int first = rows_first_[y], last = rows_last_[y];
        if (first <= last) {
            std::memset(&pixels_[static_cast<std::size_t>(y) * page_width + first], colour,
                        static_cast<std::size_t>(last - first + 1));
        }
    }
    fill_run(bottom + 1);
    forget_rows(top, bottom + 1, colour);
}

// A row of one colour on both pages needs only what was drawn on either; rows of different
// colours are copied whole, runs of them in one stretch.
void Page::copy_from(const Page& from) {
    if (&from == this) return;
    int run_start = -1;
    const auto copy = [&](std::size_t at, std::size_t count) {
        std::memcpy(&pixels_[at], &from.pixels_[at], count);
    };
    const auto copy_run = [&](int end) {
        if (run_start < 0) return;
        copy(static_cast<std::size_t>(run_start) * page_width,
             static_cast<std::size_t>(end - run_start) * page_width);
        run_start = -1;
    };
    for (int y = 0; y < page_height; ++y) {
        if (from.rows_rest_[y] != rows_rest_[y]) {
            if (run_start < 0) run_start = y;
            continue;
        }
        copy_run(y);
        const int first = std::min(from.rows_first_[y], rows_first_[y]);
        const int last = std::max(from.rows_last_[y], rows_last_[y]);
        if (first <= last) {
            copy(static_cast<std::size_t>(y) * page_width + first,
                 static_cast<std::size_t>(last - first + 1));
        }
    }
    copy_run(page_height);
    rows_first_ = from.rows_first_;
    rows_last_ = from.rows_last_;
    rows_rest_ = from.rows_rest_;
}

void Page::scroll_up(int rows) {
    const std::size_t moved = static_cast<std::size_t>(page_height - rows) * page_width;
    std::memmove(pixels_.data(), pixels_.data() + static_cast<std::size_t>(rows) * page_width,
                 moved);
    std::memset(pixels_.data() + moved, 0, pixel_count - moved);
    const auto shift_up = [rows](auto& known) {
        std::copy(known.begin() + rows, known.end(), known.begin());
    };
    shift_up(rows_first_);
    shift_up(rows_last_);
    shift_up(rows_rest_);
    forget_rows(page_height - rows, page_height, 0);
}

bool Page::guard_bands_intact() const {
    const auto intact = [](const auto& band) {
        return std::all_of(band.begin(), band.end(),
                           [](std::uint8_t b) { return b == guard_byte; });
    };
    return intact(guard_band_before_) && intact(guard_band_after_);
}

}  // namespace korvane
