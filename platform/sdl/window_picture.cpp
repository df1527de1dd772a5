// Presenting the shown page: only its changed rows, and of them the columns between the first
// and the last change, are scaled and handed to the window, so drawing on the hidden page, or a
// frame that looks like the one before, presents nothing.
#include "platform/sdl/window_picture.h"

namespace korvane {

namespace {

// The staging pixels are ARGB8888, so each colour put there gets its top byte set: 0xAA5500 is
// stored as 0xFFAA5500.
constexpr std::uint32_t opaque_black = 0xFF000000;

}  // namespace

bool WindowPicture::has_news() const {
    return lay_out_ || show_again_ || machine().display.shown_changes != looked_at_;
}

// True when the picture is laid out afresh (and so must be drawn whole).
bool WindowPicture::fit(int width, int height, const SDL_Surface* surface) {
    const Uint32 format =
        surface != nullptr ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    // A surface with another pixel format needs a new layout even at the same size, because
    // colours_ holds pixels already encoded for the old one.
    if (!lay_out_ && width == width_ && height == height_ && format == format_) return false;
    lay_out_ = false;
    width_ = width;
    height_ = height;
    format_ = format;
    direct_ = surface == nullptr || surface->format->BytesPerPixel == 4;
    // Encoding the palette once for each layout lets the scaler copy finished pixels. For a direct
    // surface 0xAA5500 is split into 170, 85 and 0 before SDL maps it.
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) {
        const Uint32 rgb = palette_rgb[i];
        if (surface == nullptr) {
            colours_[i] = strips_.pixel(rgb);
        } else {
            colours_[i] = direct_ ? SDL_MapRGB(surface->format, rgb >> 16 & 255, rgb >> 8 & 255,
                                               rgb & 255)
                                  : opaque_black | rgb;
        }
    }
    black_ = surface != nullptr && direct_ ? SDL_MapRGB(surface->format, 0, 0, 0) : opaque_black;
    staging_.clear();
    if (!direct_) staging_.resize(static_cast<std::size_t>(width_) * height_);
    scaler_.fit(width_, height_, square_pixels_, mode_);
    if (surface == nullptr) strips_.fit(scaler_.viewport());
    tracker_.forget();
    return true;
}

// The output rows showing page rows that changed since the last present.
std::vector<RowSpan> WindowPicture::changed_rows(bool whole) {
    std::vector<RowSpan> rows;
    const std::uint64_t changes = machine().display.shown_changes;
    if (!whole && changes == looked_at_) return rows;
    looked_at_ = changes;
    // The visual page itself, not a copy of it: nothing draws on it during the present.
    shown_ = &shown_page(text_screen_);
    for (const RowSpan& page_rows : tracker_.take_changes(*shown_)) {
        rows.push_back({scaler_.first_row_showing(page_rows.first),
                        scaler_.end_row_showing(page_rows.end - 1),
                        scaler_.first_column_showing(page_rows.left),
                        scaler_.end_column_showing(page_rows.right - 1)});
    }
    return joined(std::move(rows));
}

bool WindowPicture::attach(SDL_Window* window, std::string& error) {
    // Strips are tried first, so a window they can serve is never asked for a surface.
    if (strips_.open(window)) return true;
    if (SDL_GetWindowSurface(window) != nullptr) return true;
    error = SDL_GetError();
    return false;
}

bool WindowPicture::present(SDL_Window* window) {
    return strips_.is_open() ? present_by_strips(window) : present_on_surface(window);
}

// On X11 the server keeps nothing of the window once it is covered, so an expose draws it all.
bool WindowPicture::present_by_strips(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (width <= 0 || height <= 0) return false;
    const bool whole = fit(width, height, nullptr) || show_again_;
    show_again_ = false;
    if (whole) tracker_.forget();
    std::vector<RowSpan> rows = changed_rows(whole);
    if (rows.empty() && !whole) return false;
    if (whole) {
        strips_.fill_letterbox(width_, height_);
        rows = {{0, scaler_.viewport().height, 0, scaler_.viewport().width}};
    }
    int count = 0;
    for (const RowSpan& r : rows) {
        strips_.put_area(r.first, r.end, r.left, r.right,
                         [&](int from, int to, std::uint32_t* first, std::ptrdiff_t pitch) {
                             scaler_.scale_area_into(*shown_, colours_, from, to, r.left, r.right,
                                                     first, pitch);
                         });
        count += r.end - r.first;
    }
    log_.presented(count);
    return true;
}

bool WindowPicture::present_on_surface(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
    const bool whole = fit(surface->w, surface->h, surface);
    const std::vector<RowSpan> rows = changed_rows(whole);
    if (!whole && rows.empty() && !show_again_) return false;
    if (whole || !rows.empty()) draw(*surface, rows, whole);
    if (whole || show_again_ || !direct_) {
        SDL_UpdateWindowSurface(window);
        log_.presented(height_);
    } else {
        const Viewport& v = scaler_.viewport();
        std::vector<SDL_Rect> rects;
        int count = 0;
        for (const RowSpan& r : rows) {
            rects.push_back({v.x + r.left, v.y + r.first, r.right - r.left, r.end - r.first});
            count += r.end - r.first;
        }
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
        log_.presented(count);
    }
    show_again_ = false;
    return true;
}

void WindowPicture::draw(SDL_Surface& surface, const std::vector<RowSpan>& rows, bool border) {
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return;
    std::uint32_t* pixels = direct_ ? static_cast<std::uint32_t*>(surface.pixels) : staging_.data();
    const std::ptrdiff_t pitch = direct_ ? surface.pitch : static_cast<std::ptrdiff_t>(width_) * 4;
    if (border) scaler_.fill_border(black_, pixels, pitch);
    for (const RowSpan& r : rows) {
        scaler_.scale_area(*shown_, colours_, r.first, r.end, r.left, r.right, pixels, pitch);
    }
    if (!direct_) {
        SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, staging_.data(), width_ * 4,
                          surface.format->format, surface.pixels, surface.pitch);
    }
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

}  // namespace korvane
