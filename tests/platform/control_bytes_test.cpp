// Texts from files in messages: what is written out and what stays as it is.
#include "platform/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct EscapeCase {
    const char* what;
    std::string text;
    std::string shown;
};

const EscapeCase escape_cases[] = {
    {"plain text", "shot a b.png", "shot a b.png"},
    {"an escape sequence", "\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"},
    {"a NUL, which would cut a C string short", std::string("a\0b", 3), "a\\x00b"},
    {"line ends and tabs", "a\r\n\tb", "a\\x0d\\x0a\\x09b"},
    {"DEL", "\x7f", "\\x7f"},
    {"a backslash, as a Windows path has them", "C:\\Users\\x1b", "C:\\Users\\x1b"},
    {"letters of two, three and four bytes", "caf\xc3\xa9 \xe2\x86\x91 \xf0\x9f\x9a\xa2",
     "caf\xc3\xa9 \xe2\x86\x91 \xf0\x9f\x9a\xa2"},
    {"a C1 control as a raw byte", std::string{'\x9b'} + "31m", "\\x9b31m"},
    {"a C1 control in UTF-8", std::string{'\xc2', '\x9b'} + "31m", "\\xc2\\x9b31m"},
    {"the first character past the C1 controls", "\xc2\xa0", "\xc2\xa0"},
    {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
    {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"a sequence cut short at the end", "a\xe2\x86", "a\\xe2\\x86"},
    {"a lead byte before a plain one", std::string{'\xc3', 'a'}, "\\xc3a"},
};

TEST(ControlBytes, AreWrittenOutAndEverythingElseStays) {
    for (const EscapeCase& c : escape_cases) {
        EXPECT_EQ(escape_control_bytes(c.text), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace korvane
