// The virtual BIOS ROM segment F000: the model byte, the BIOS date and the identification line,
// taken from the firmware's DMI description where the system offers one.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr int model_offset = 0xFFFE;
constexpr std::uint8_t model_pc_at = 252;
constexpr int date_offset = 0xFFF5;
constexpr int identification_offset = 0xE008;
constexpr std::size_t identification_length = 39;

// Where the firmware tells nothing, the machine is this one.
constexpr std::string_view fallback_date = "04/22/02";
constexpr std::string_view fallback_identification = "Korvane virtual BIOS";

// The first line of a small firmware file, without its end and trailing blanks.
std::optional<std::string> read_firmware_value(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<char, 256> buffer{};
    in.read(buffer.data(), buffer.size());
    std::string value(buffer.data(), static_cast<std::size_t>(in.gcount()));
    value = value.substr(0, value.find('\n'));
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
        value.pop_back();
    }
    if (value.empty()) return std::nullopt;
    return value;
}

// "MM/DD/YYYY" from the firmware becomes the ROM's "MM/DD/YY".
std::optional<std::string> bios_date(const std::filesystem::path& dmi_folder) {
    const auto date = read_firmware_value(dmi_folder / "bios_date");
    if (!date || date->size() != 10 || (*date)[2] != '/' || (*date)[5] != '/') return std::nullopt;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>((*date)[i]))) return std::nullopt;
    }
    return date->substr(0, 6) + date->substr(8, 2);
}

std::string identification_line(const std::filesystem::path& dmi_folder) {
    const auto vendor = read_firmware_value(dmi_folder / "bios_vendor");
    const auto version = read_firmware_value(dmi_folder / "bios_version");
    std::string line;
    if (vendor && version) {
        line = *vendor + " " + *version;
    } else if (vendor || version) {
        line = vendor ? *vendor : *version;
    } else {
        line = fallback_identification;
    }
    line.resize(identification_length, ' ');
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 32 || c > 126; }, ' ');
    return line;
}

void put_text(std::array<std::uint8_t, 0x10000>& rom, int offset, std::string_view text) {
    std::copy(text.begin(), text.end(), rom.begin() + offset);
}

}  // namespace

std::uint8_t read_rom_byte(int offset) {
    const std::uint8_t value = machine().rom[offset & 0xFFFF];
    if (machine().recorder) machine().recorder->rom_read(offset, value);
    return value;
}

void fill_rom_from_firmware(std::array<std::uint8_t, 0x10000>& rom,
                            const std::filesystem::path& dmi_folder) {
    rom.fill(0);
    rom[model_offset] = model_pc_at;
    put_text(rom, date_offset, bios_date(dmi_folder).value_or(std::string(fallback_date)));
    put_text(rom, identification_offset, identification_line(dmi_folder));
}

void fill_rom_from_firmware(std::array<std::uint8_t, 0x10000>& rom) {
    fill_rom_from_firmware(rom, "/sys/class/dmi/id");
}

}  // namespace korvane
