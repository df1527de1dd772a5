// Finding the changed rows of the shown picture by comparing it with the one presented last:
// drawing on the hidden page, or drawing the same pixels again, then changes nothing on screen.
#include "platform/present/present_tracker.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/native_files.h"

namespace korvane {

// A frame of a mission changes a few narrow places (the units, the instruments), so a changed
// row's differences are looked for from both ends.
std::vector<RowSpan> PresentTracker::take_changes(const Page& shown) {
    std::vector<RowSpan> spans;
    for (int y = 0; y < page_height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * page_width;
        const std::uint8_t* now = &shown[at];
        std::uint8_t* before = &presented_[at];
        if (known_ && std::memcmp(now, before, page_width) == 0) continue;
        int left = 0, right = page_width;
        if (known_) {
            while (now[left] == before[left]) ++left;
            while (now[right - 1] == before[right - 1]) --right;
        }
        std::memcpy(before, now, page_width);
        if (!spans.empty() && spans.back().end == y) {
            RowSpan& s = spans.back();
            s.end = y + 1;
            s.left = std::min(s.left, left);
            s.right = std::max(s.right, right);
        } else {
            spans.push_back({y, y + 1, left, right});
        }
    }
    known_ = true;
    return spans;
}

PresentLog::PresentLog() {
    const char* name = std::getenv("KORVANE_PRESENT_COUNT");
    if (name != nullptr && *name != 0) file_ = open_for_replacing(path_from_utf8(name));
}

PresentLog::~PresentLog() {
    if (file_ >= 0) close(file_);
}

void PresentLog::presented(int rows) {
    ++presents_;
    rows_ += rows;
    if (file_ < 0) return;
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%ld %ld\n", presents_, rows_);
    // Written over in place, so a reader sees one line, at worst the one before.
    if (!truncate_file(file_, 0) || lseek(file_, 0, SEEK_SET) != 0 ||
        write(file_, text, static_cast<unsigned>(length)) < 0) {
        close(file_);
        file_ = -1;
    }
}

std::vector<RowSpan> joined(std::vector<RowSpan> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    std::vector<RowSpan> out;
    for (const RowSpan& s : spans) {
        if (s.end <= s.first) continue;
        if (!out.empty() && s.first <= out.back().end) {
            RowSpan& last = out.back();
            last.end = std::max(last.end, s.end);
            last.left = std::min(last.left, s.left);
            last.right = std::max(last.right, s.right);
        } else {
            out.push_back(s);
        }
    }
    return out;
}

}  // namespace korvane
