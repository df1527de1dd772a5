// Sequential reading of the game's text data files: whole lines and comma- or blank-separated
// numbers, one file at a time, a byte-order mark at the top skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// The data files are a few kilobytes; anything this big is not one of them.
constexpr std::size_t file_size_limit = 16 * 1024 * 1024;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

// Some editors begin a UTF-8 file with a byte-order mark; it is no part of the first line.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

[[noreturn]] void fail_not_found(std::string_view name, const char* reason) {
    fail(name, "File not found", reason);
}

// The bytes of a file; one that cannot be opened as a file ends the program with "File not
// found" and the system's reason. A read error part way through keeps what came before it, so
// the file simply ends there; the error is kept for the message of a read past that end.
void read_whole_file(const std::filesystem::path& path, std::string_view name,
                     std::string& contents, int& read_error) {
    // Without waiting: a pipe with no writer would wait for one before it could be told apart.
    const Descriptor file(open_for_reading(path));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        fail_not_found(name, std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) fail_not_found(name, std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) fail_not_found(name, "not a regular file");
    if (static_cast<std::size_t>(status.st_size) > file_size_limit) fail(name, "File too large");
    contents.clear();
    read_error = 0;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) read_error = errno;
        if (got <= 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
        // The size seen before reading may be stale, or zero for files the system generates.
        if (contents.size() > file_size_limit) fail(name, "File too large");
    }
    if (std::string_view(contents).starts_with(byte_order_mark)) {
        contents.erase(0, byte_order_mark.size());
    }
}

[[noreturn]] void fail_past_end() {
    const FileState& files = machine().files;
    // A file cut short by a read error says why it ended early.
    fail(files.name, "Input past end of file",
         files.read_error != 0 ? std::strerror(files.read_error) : "");
}

}  // namespace

void open_text(std::string_view name) {
    close_files();
    if (machine().recorder) machine().recorder->data_file_opened(name);
    FileState& files = machine().files;
    files.name = name;
    std::string contents;
    int read_error = 0;
    read_whole_file(files.data_directory / path_from_utf8(name), name, contents, read_error);
    files.contents = std::move(contents);
    files.read_error = read_error;
    files.position = 0;
    files.open = true;
    ++files.opened;
}

std::string read_line() {
    FileState& files = machine().files;
    const std::string& text = files.contents;
    if (files.position >= text.size()) fail_past_end();
    std::size_t end = text.find('\n', files.position);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) {
        end = text.size();
    } else if (end > files.position && text[end - 1] == '\r') {
        --end;
    }
    std::string line = text.substr(files.position, end - files.position);
    files.position = next;
    return line;
}

float read_number() {
    FileState& files = machine().files;
    const std::string& text = files.contents;
    std::size_t& at = files.position;
    while (at < text.size() && (is_blank(text[at]) || is_line_end(text[at]))) ++at;
    if (at >= text.size()) fail_past_end();
    const std::size_t start = at;
    while (at < text.size() && text[at] != ',' && !is_blank(text[at]) && !is_line_end(text[at])) {
        ++at;
    }
    const std::string_view item(text.data() + start, at - start);
    // A blank-ended item may still be followed by its comma: "1 , 2" reads 1 and then 2.
    if (at < text.size() && is_blank(text[at])) {
        std::size_t after = at;
        while (after < text.size() && is_blank(text[after])) ++after;
        if (after < text.size() && text[after] == ',') at = after;
    }
    if (at < text.size() && text[at] == ',') ++at;
    return to_number(item);
}

void close_files() {
    FileState& files = machine().files;
    files.name.clear();
    files.contents.clear();
    files.contents.shrink_to_fit();
    files.position = 0;
    files.read_error = 0;
    files.open = false;
}

}  // namespace korvane
