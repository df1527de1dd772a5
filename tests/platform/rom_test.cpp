// The virtual BIOS ROM: the model byte, the BIOS date and the identification line, from a
// firmware folder, from a missing one and from this machine's own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Goes through read_rom_byte instead of the array, so the tests see what a program would. Zero
// bytes stay in the text, so an unfilled position fails the comparison with spaces.
std::string rom_text(int first, int count) {
    std::string text;
    for (int offset = first; offset < first + count; ++offset) {
        text += static_cast<char>(read_rom_byte(offset));
    }
    return text;
}

// The identification line is 39 bytes, 0xE008 to 0xE02E, and resize would also cut a longer text
// to that.
std::string padded(std::string text) {
    text.resize(39, ' ');
    return text;
}

// Binary mode keeps newlines and high bytes as given. The temporary stream closes at the end of
// the statement, so the file is complete before the ROM is filled from it.
void write_file(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Everything outside the model byte, the date and the identification line reads 0.
void expect_rest_is_zero() {
    // Counted, so a badly filled ROM gives one failure instead of thousands.
    int stray = 0;
    for (int offset = 0; offset < 0x10000; ++offset) {
        const bool date = offset >= 0xFFF5 && offset <= 0xFFFC;
        const bool line = offset >= 0xE008 && offset <= 0xE02E;
        if (!date && !line && offset != 0xFFFE && read_rom_byte(offset) != 0) ++stray;
    }
    EXPECT_EQ(stray, 0);
}

TEST(Rom, FromTheFirmwareFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> date, vendor, version;
        std::string rom_date, rom_line;
    };
    const std::string long_vendor(60, 'V');
    // A date counts only as MM/DD/YYYY and loses its century, 03/14/2019 becoming 03/14/19;
    // otherwise 04/22/02 stands in. Vendor and version are joined by one space, and each
    // unprintable byte becomes a space: the four before v1 are \x01, the joint, \xC4 and \xB3.
    const Case cases[] = {
        {"all three", "03/14/2019\n", "American Megatrends Inc.\n", "F.42\n", "03/14/19",
         padded("American Megatrends Inc. F.42")},
        {"no folder at all", std::nullopt, std::nullopt, std::nullopt, "04/22/02",
         padded("Korvane virtual BIOS")},
        {"a date in another format", "2019-03-14\n", "Acme", "1.0", "04/22/02", padded("Acme 1.0")},
        {"a date with letters", "0a/14/2019", "Acme", "1.0", "04/22/02", padded("Acme 1.0")},
        {"a vendor longer than the line", "12/01/2023", long_vendor, "2.3", "12/01/23",
         std::string(39, 'V')},
        {"control codes and high bytes", "12/01/2023", "Ac\tme\x01", "\xC4\xB3v1", "12/01/23",
         padded("Ac me    v1")},
        {"vendor only", "12/01/2023", "Acme Corp.  \n", std::nullopt, "12/01/23",
         padded("Acme Corp.")},
        {"version only", "12/01/2023", std::nullopt, "R1.07", "12/01/23", padded("R1.07")},
        {"empty files", "", "\n", "", "04/22/02", padded("Korvane virtual BIOS")},
    };
    const fs::path root = testing::test_folder();
    int number = 0;
    for (const Case& c : cases) {
        const fs::path folder = root / std::to_string(++number);
        fs::remove_all(folder);
        // With none of the three files the folder stays absent, which is the case of no folder at
        // all.
        if (c.date || c.vendor || c.version) fs::create_directories(folder);
        if (c.date) write_file(folder / "bios_date", *c.date);
        if (c.vendor) write_file(folder / "bios_vendor", *c.vendor);
        if (c.version) write_file(folder / "bios_version", *c.version);

        // A pattern that is neither zero nor expected text shows any byte the fill leaves
        // unwritten.
        machine().rom.fill(0x55);
        fill_rom_from_firmware(machine().rom, folder);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_rom_byte(0xFFFE), 252) << "the machine is a PC AT";
        EXPECT_EQ(rom_text(0xFFF5, 8), c.rom_date);
        EXPECT_EQ(rom_text(0xE008, 39), c.rom_line);
        expect_rest_is_zero();
    }
}

TEST(Rom, ThisMachinesFirmwareGivesTheSameShapes) {
    // The real firmware's values differ between machines, so only their form can be checked.
    fill_rom_from_firmware(machine().rom);
    EXPECT_EQ(read_rom_byte(0xFFFE), 252);
    const std::string date = rom_text(0xFFF5, 8);
    EXPECT_EQ(date[2], '/') << date;
    EXPECT_EQ(date[5], '/') << date;
    for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date;
    for (char c : rom_text(0xE008, 39)) {
        EXPECT_TRUE(c >= 32 && c <= 126) << "code " << static_cast<int>(c);
    }
}

TEST(Rom, OffsetsWrapWithinTheSegment) {
    machine().rom.fill(0);
    machine().rom[0xFFFE] = 252;
    machine().rom[0] = 7;
    // Only the low 16 bits of an offset count: 0x1FFFE and -2 both give 0xFFFE, and 0x10000 gives
    // 0.
    EXPECT_EQ(read_rom_byte(0x1FFFE), 252);
    EXPECT_EQ(read_rom_byte(-2), 252);
    EXPECT_EQ(read_rom_byte(0x10000), 7);
}

}  // namespace
}  // namespace korvane
