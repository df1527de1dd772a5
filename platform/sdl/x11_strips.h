// Presenting on X11 without a whole-window surface: the picture's changed rows are scaled a strip
// at a time into one small shared image and put straight into the window, the letterbox filled
// by the server, so a 4K screen costs a strip's memory rather than the screen's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/present/scaling.h"

namespace korvane {

class X11Strips {
  public:
    X11Strips() = default;
    X11Strips(const X11Strips&) = delete;
    X11Strips& operator=(const X11Strips&) = delete;
    ~X11Strips() { close(); }

    // False where the window is not on X11 or its pixels are not 32-bit true colour in the
    // machine's byte order; the window's own surface serves then.
    bool open(SDL_Window* window);
    void close();
    bool is_open() const { return display_ != nullptr; }

    // 0xRRGGBB in the window's pixel format.
    std::uint32_t pixel(std::uint32_t rgb) const;
    // A strip as wide as the viewport, made once for each size.
    void fit(const Viewport& viewport);
    // Black around the viewport in a window of this size.
    void fill_letterbox(int width, int height);
    using DrawRows =
        std::function<void(int from, int to, std::uint32_t* first_row, std::ptrdiff_t pitch)>;
    // Viewport rows from..to-1, columns left..right-1, drawn by `draw` into the strip (from its
    // first column), strip by strip.
    void put_area(int from, int to, int left, int right, const DrawRows& draw);

  private:
    void make_strip();
    void free_strip();

    void* display_ = nullptr;  // Display*, kept opaque so Xlib's names stay in one file
    unsigned long window_ = 0;
    void* gc_ = nullptr;
    void* visual_ = nullptr;
    int depth_ = 0;
    int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;
    bool shared_ = false;  // the X server takes the strip through shared memory
    Viewport viewport_;
    int strip_rows_ = 0;
    void* image_ = nullptr;  // XImage*
    void* segment_ = nullptr;  // XShmSegmentInfo*
    std::vector<std::uint32_t> plain_;  // the strip's pixels without shared memory
};

}  // namespace korvane
