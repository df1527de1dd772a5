// Strips through MIT-SHM where the server offers it (XPutImage otherwise), each waited for before
// the next is drawn into the same memory.
#include "platform/sdl/x11_strips.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

namespace korvane {

namespace {

// Rows of the strip: a mission frame's changes fit one or two, a whole 4K picture takes 34.
constexpr int strip_height = 64;

Display* display_of(void* display) {
    return static_cast<Display*>(display);
}

// Attaching shared memory fails with an X error on a server that cannot reach it; the error is
// caught here rather than ending the program.
bool attach_failed = false;
// Xlib calls this while make_strip() waits in XSync, and ignores the value returned.
int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

}  // namespace

// Members are set only after every check has passed, so a refusal leaves display_ null and
// is_open() false, and the caller falls back to the window's surface.
bool X11Strips::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
    Visual* visual = attributes.visual;
    // The scaler writes whole 32-bit values in the machine's own order, and the image is sent
    // without converting them.
    const int byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Xvfb's default visual is DirectColor, its colour map the identity, as SDL takes it too.
    const bool direct_colour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!direct_colour || ImageByteOrder(display) != byte_order) return false;
    int bits = 0;
    int formats = 0;
    XPixmapFormatValues* format = XListPixmapFormats(display, &formats);
    for (int i = 0; i < formats; ++i) {
        // Depth counts the bits that carry colour, not the storage: a 24-bit depth is commonly
        // kept in 32 bits a pixel, and the storage size is what the strip's layout depends on.
        if (format[i].depth == attributes.depth) bits = format[i].bits_per_pixel;
    }
    if (format != nullptr) XFree(format);
    const auto eight_bits = [](unsigned long mask) { return std::popcount(mask) == 8; };
    if (bits != 32 || !eight_bits(visual->red_mask) || !eight_bits(visual->green_mask) ||
        !eight_bits(visual->blue_mask)) {
        return false;
    }
    display_ = display;
    window_ = info.info.x11.window;
    visual_ = visual;
    depth_ = attributes.depth;
    // The zeros below a mask give its shift: a red mask of 0xFF0000 has 16, so red goes into bits
    // 16 to 23.
    red_shift_ = std::countr_zero(visual->red_mask);
    green_shift_ = std::countr_zero(visual->green_mask);
    blue_shift_ = std::countr_zero(visual->blue_mask);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    shared_ = XShmQueryExtension(display) == True;
    return true;
}

void X11Strips::close() {
    // Makes a second close harmless, as when the destructor runs after release().
    if (display_ == nullptr) return;
    // The strip goes first because freeing it still talks to the server through display_. The
    // connection itself came from SDL and is left open.
    free_strip();
    XFreeGC(display_of(display_), static_cast<GC>(gc_));
    display_ = nullptr;
}

// With shifts 16, 8 and 0 the value comes back unchanged; with 0, 8 and 16, 0x123456 becomes
// 0x563412.
std::uint32_t X11Strips::pixel(std::uint32_t rgb) const {
    return (rgb >> 16 & 255) << red_shift_ | (rgb >> 8 & 255) << green_shift_ |
           (rgb & 255) << blue_shift_;
}

void X11Strips::fit(const Viewport& viewport) {
    // The strip depends only on the viewport's width and its own row count. Going from 1280x800 to
    // 1280x960 keeps the same 64 rows and only moves the viewport.
    if (image_ != nullptr && viewport.width == viewport_.width &&
        std::min(viewport.height, strip_height) == strip_rows_) {
        viewport_ = viewport;
        return;
    }
    free_strip();
    viewport_ = viewport;
    make_strip();
}

void X11Strips::make_strip() {
    strip_rows_ = std::min(viewport_.height, strip_height);
    // An empty viewport leaves image_ null, which put_rows() and free_strip() both take as nothing
    // to do.
    if (viewport_.width <= 0 || strip_rows_ <= 0) return;
    Display* display = display_of(display_);
    Visual* visual = static_cast<Visual*>(visual_);
    if (shared_) {
        // On the heap because the image and the later detach use it long after this function
        // returns; free_strip() deletes it.
        auto* segment = new XShmSegmentInfo{};
        XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth_), ZPixmap,
                                        nullptr, segment, static_cast<unsigned>(viewport_.width),
                                        static_cast<unsigned>(strip_rows_));
        if (image != nullptr) {
            segment->shmid = shmget(IPC_PRIVATE,
                                    static_cast<std::size_t>(image->bytes_per_line) * strip_rows_,
                                    IPC_CREAT | 0600);
            void* memory = segment->shmid < 0 ? nullptr : shmat(segment->shmid, nullptr, 0);
            if (memory != nullptr && memory != reinterpret_cast<void*>(-1)) {
                segment->shmaddr = image->data = static_cast<char*>(memory);
                segment->readOnly = False;
                // Errors from earlier requests must arrive before the handler is swapped, or they
                // would be taken for a failed attach.
                XSync(display, False);
                attach_failed = false;
                const auto previous = XSetErrorHandler(note_attach_error);
                XShmAttach(display, segment);
                // The attach is only queued until this wait, so its error has to come in here,
                // while note_attach_error is still installed.
                XSync(display, False);
                XSetErrorHandler(previous);
                // Marked for removal now, the memory goes when both sides have let go of it.
                shmctl(segment->shmid, IPC_RMID, nullptr);
                if (!attach_failed) {
                    image_ = image;
                    segment_ = segment;
                    return;
                }
                shmdt(memory);
            } else if (segment->shmid >= 0) {
                // The segment was made but could not be mapped. System V memory outlives the
                // process unless it is removed.
                shmctl(segment->shmid, IPC_RMID, nullptr);
            }
            image->data = nullptr;
            XDestroyImage(image);
        }
        delete segment;
        // After one failure later sizes go straight to plain memory, without trying to share
        // again.
        shared_ = false;
    }
    // The image borrows this vector's memory, so the vector must not be resized while image_
    // exists.
    plain_.assign(static_cast<std::size_t>(viewport_.width) * strip_rows_, 0);
    image_ = XCreateImage(display, visual, static_cast<unsigned>(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(plain_.data()),
                          static_cast<unsigned>(viewport_.width),
                          static_cast<unsigned>(strip_rows_), 32, viewport_.width * 4);
}

void X11Strips::free_strip() {
    if (image_ == nullptr) return;
    XImage* image = static_cast<XImage*>(image_);
    Display* display = display_of(display_);
    if (segment_ != nullptr) {
        auto* segment = static_cast<XShmSegmentInfo*>(segment_);
        // The server lets go first, and the wait makes sure it has done so before our own mapping
        // is dropped.
        XShmDetach(display, segment);
        XSync(display, False);
        shmdt(segment->shmaddr);
        delete segment;
        segment_ = nullptr;
    }
    // The pixels are ours (shared memory, or the vector): the image must not free them.
    image->data = nullptr;
    XDestroyImage(image);
    image_ = nullptr;
    plain_.clear();
}

void X11Strips::fill_letterbox(int width, int height) {
    Display* display = display_of(display_);
    GC gc = static_cast<GC>(gc_);
    const Viewport& v = viewport_;
    XSetForeground(display, gc, 0);
    // Top and bottom bars span the window, side bars only the viewport's height, so none overlap.
    // A 900x600 viewport at 50,100 in a 1000x800 window gets bars 100 high and 50 wide. Negative
    // sizes are raised to 0 before the cast, which would otherwise turn them into huge ones.
    const XRectangle bars[] = {
        {0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(std::max(0, v.y))},
        {0, static_cast<short>(v.y + v.height), static_cast<unsigned short>(width),
         static_cast<unsigned short>(std::max(0, height - v.y - v.height))},
        {0, static_cast<short>(v.y), static_cast<unsigned short>(std::max(0, v.x)),
         static_cast<unsigned short>(v.height)},
        {static_cast<short>(v.x + v.width), static_cast<short>(v.y),
         static_cast<unsigned short>(std::max(0, width - v.x - v.width)),
         static_cast<unsigned short>(v.height)},
    };
    for (const XRectangle& bar : bars) {
        if (bar.width > 0 && bar.height > 0) {
            XFillRectangle(display, window_, gc, bar.x, bar.y, bar.width, bar.height);
        }
    }
}

void X11Strips::put_area(int from, int to, int left, int right, const DrawRows& draw) {
    if (image_ == nullptr || left >= right) return;
    Display* display = display_of(display_);
    XImage* image = static_cast<XImage*>(image_);
    GC gc = static_cast<GC>(gc_);
    for (int y = from; y < to; y += strip_rows_) {
        const int rows = std::min(strip_rows_, to - y);
        draw(y, y + rows, reinterpret_cast<std::uint32_t*>(image->data), image->bytes_per_line);
        const int x = viewport_.x + left, top = viewport_.y + y;
        const auto width = static_cast<unsigned>(right - left);
        if (segment_ != nullptr) {
            XShmPutImage(display, window_, gc, image, 0, 0, x, top, width,
                         static_cast<unsigned>(rows), False);
        } else {
            XPutImage(display, window_, gc, image, 0, 0, x, top, width,
                      static_cast<unsigned>(rows));
        }
        // The next strip is drawn into the same memory, once the server has read this one.
        XSync(display, False);
    }
}

}  // namespace korvane
