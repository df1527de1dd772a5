// Sequential reading of the game's text data files: whole lines and comma- or blank-separated
// numbers, one file at a time.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/machine.h"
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

// The bytes of a file, or false when it cannot be opened as a file. A read error part way
// through keeps what came before it, so the file simply ends there.
bool read_whole_file(const std::filesystem::path& path, std::string_view name,
                     std::string& contents) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > file_size_limit) fail(name, "File too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.clear();
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        contents.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The size seen before reading may be stale, or zero for files the system generates.
        if (contents.size() > file_size_limit) fail(name, "File too large");
    }
    return true;
}

[[noreturn]] void fail_past_end() {
    fail(machine().files.name, "Input past end of file");
}

}  // namespace

void open_text(std::string_view name) {
    close_files();
    FileState& files = machine().files;
    files.name = name;
    std::string contents;
    if (!read_whole_file(files.data_directory / std::filesystem::path(name), name, contents)) {
        fail(name, "File not found");
    }
    files.contents = std::move(contents);
    files.position = 0;
    files.open = true;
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
    files.open = false;
}

}  // namespace korvane
