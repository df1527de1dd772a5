// Files the programs write for the player (screenshots, shots, pictures of a sketch): always new
// files under names nothing has yet, never through a link, and gone again unless written whole.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Opens a new file at exactly `path` for writing and returns its descriptor, or -1 with the
// reason in `error`: a file or a link (even a dangling one) already there is left alone.
int create_new_file(const std::filesystem::path& path, std::string& error);

// Writes all of `bytes` to the descriptor, carrying on after short writes and interruptions;
// false with errno set when the system refuses the rest.
bool write_whole(int descriptor, std::string_view bytes);

// A file this program has just created. Unless kept, it is removed again when dropped: a file we
// could not write whole is not left behind, and nothing we did not create is ever removed.
class NewFile {
  public:
    NewFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    ~NewFile();

    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return descriptor_; }
    // All of `bytes`; false with "cannot write PATH: reason" in `error`.
    bool write(std::string_view bytes, std::string& error);
    // The file is complete: closes it; a failing close is a failing write.
    bool finish(std::string& error);
    // Leaves the file in place when it is dropped.
    void keep() { kept_ = true; }

  private:
    int descriptor_ = -1;
    std::filesystem::path path_;
    bool kept_ = false;
};

// Creates the files STEM + suffix, one for each suffix, in the same go: under STEM, or when any
// of those names is taken (by a file, a folder, a link, even a dangling one), under STEM-2,
// STEM-3, ... The files are opened exclusively and without following a link, so a name taken
// meanwhile is passed over too. Nothing, with "cannot create PATH: reason" in `error`, when the
// folder does not take new files. With `number`, the search starts at STEM-*number (1: STEM) and
// *number is left at the number taken, so a caller that saves many files under one stem can start
// the next search after it instead of trying every taken name again.
std::optional<std::vector<NewFile>> create_new_files(const std::filesystem::path& stem,
                                                     std::span<const std::string_view> suffixes,
                                                     std::string& error, int* number = nullptr);

}  // namespace korvane
