// What the window shows, as page rows: which of them differ from the picture presented last.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace korvane {

struct RowSpan {
    int first = 0, end = 0;            // rows first..end-1
    int left = 0, right = page_width;  // of them columns left..right-1, all of a page's unless said
};

class PresentTracker {
  public:
    // The window's picture is gone (a new size, the first present): every row counts as changed.
    void forget() { known_ = false; }
    // The spans of page rows in which `shown` differs from the picture presented last, each
    // with the columns that hold its differences, and `shown` becomes the picture presented
    // last. Empty when nothing changed.
    std::vector<RowSpan> take_changes(const Page& shown);

  private:
    std::array<std::uint8_t, Page::pixel_count> presented_{};
    bool known_ = false;
};

// Where KORVANE_PRESENT_COUNT names a file, the window's presents so far and the output rows
// they carried, kept there as "PRESENTS ROWS" for the tests and the benchmark to read.
class PresentLog {
  public:
    PresentLog();
    ~PresentLog();
    PresentLog(const PresentLog&) = delete;
    PresentLog& operator=(const PresentLog&) = delete;
    void presented(int rows);

  private:
    int file_ = -1;
    long presents_ = 0;
    long rows_ = 0;
};

// Spans of output rows, sorted, the overlapping and touching ones joined, each joined span taking
// the columns of all of them.
std::vector<RowSpan> joined(std::vector<RowSpan> spans);

}  // namespace korvane
