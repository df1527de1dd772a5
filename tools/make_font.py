#!/usr/bin/env python3
"""Builds platform/text/font_cp437.cpp, the 8x14 glyphs of the 256 code page 437 characters.

The shapes come from Terminus Font's 8x14 console fonts (console-setup-linux): Uni2-Terminus14
for most characters, FullGreek-Terminus14 for line drawing, blocks and symbols, because Uni2
draws the double box lines as single ones and has no card suits or half blocks. The few
characters neither font has, and a few it draws too small, are drawn below by hand. Which character a code shows comes from
the table in platform/text/cp437.cpp, so the font and the .txt shots always agree.

Run from anywhere: python3 tools/make_font.py
"""

import gzip
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONTS = pathlib.Path("/usr/share/consolefonts")
PRIMARY = FONTS / "Uni2-Terminus14.psf.gz"
SYMBOLS = FONTS / "FullGreek-Terminus14.psf.gz"
HEIGHT = 14

# Box drawing, block elements, geometric shapes and miscellaneous symbols.
SYMBOL_RANGES = [(0x2500, 0x26FF)]

# Glyphs neither font has, 14 rows of 8 pixels, '#' for a lit pixel.
HAND_DRAWN = {
    0x0020: ["........"] * HEIGHT,
    # Terminus draws the level arrows as 7 pixels with 2-pixel barbs, half the size of its
    # upright ones; these span the whole cell with barbs of 3, as long and as heavy as the
    # upright arrows beside them on the help screen.
    0x2192: [  # rightwards arrow
        "........",
        "........",
        "........",
        "....#...",
        ".....#..",
        "......#.",
        "########",
        "......#.",
        ".....#..",
        "....#...",
        "........",
        "........",
        "........",
        "........",
    ],
    0x2190: [  # leftwards arrow
        "........",
        "........",
        "........",
        "...#....",
        "..#.....",
        ".#......",
        "########",
        ".#......",
        "..#.....",
        "...#....",
        "........",
        "........",
        "........",
        "........",
    ],
    0x25BA: [  # black right-pointing pointer
        "........",
        "........",
        "........",
        "#.......",
        "###.....",
        "####....",
        "######..",
        "#######.",
        "######..",
        "####....",
        "###.....",
        "#.......",
        "........",
        "........",
    ],
    0x25C4: [  # black left-pointing pointer
        "........",
        "........",
        "........",
        "......#.",
        "....###.",
        "...####.",
        ".######.",
        "#######.",
        ".######.",
        "...####.",
        "....###.",
        "......#.",
        "........",
        "........",
    ],
}


def load_psf1(path):
    """The glyphs of a PSF1 font with a Unicode table, as {code point: rows}."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != HEIGHT or not mode & 0x02:
        sys.exit(f"{path}: not an 8x{HEIGHT} font with a Unicode table")
    count = 512 if mode & 0x01 else 256
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
    table = {}
    position, index = 4 + count * height, 0
    while position + 1 < len(data) and index < count:
        value = int.from_bytes(data[position : position + 2], "little")
        position += 2
        if value == 0xFFFF:
            index += 1
        elif value != 0xFFFE:
            table.setdefault(value, glyphs[index])
    return table


def read_cp437_table():
    source = (ROOT / "platform" / "text" / "cp437.cpp").read_text()
    body = source[source.index("cp437_to_unicode = {") : source.index("};")]
    codes = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]+),", body)]
    if len(codes) != 256:
        sys.exit(f"platform/text/cp437.cpp: {len(codes)} entries, not 256")
    return codes


def from_drawing(rows):
    return bytes(int(row.replace("#", "1").replace(".", "0"), 2) for row in rows)


def pick_glyph(code_point, primary, symbols):
    if code_point in HAND_DRAWN:
        return from_drawing(HAND_DRAWN[code_point])
    in_symbol_range = any(low <= code_point <= high for low, high in SYMBOL_RANGES)
    for font in [symbols, primary] if in_symbol_range else [primary, symbols]:
        if code_point in font:
            return font[code_point]
    sys.exit(f"no glyph for U+{code_point:04X}: draw it in HAND_DRAWN")


def shown(code_point):
    if code_point in (0x20, 0xA0) or code_point < 0x20:
        return "blank"
    # A backslash at the end of a comment would join the next line to it.
    return "backslash" if code_point == 0x5C else chr(code_point)


def main():
    primary = load_psf1(PRIMARY)
    symbols = load_psf1(SYMBOLS)
    lines = []
    for code, code_point in enumerate(read_cp437_table()):
        glyph = pick_glyph(code_point, primary, symbols)
        lines.append(f"    // {code}: U+{code_point:04X} {shown(code_point)}")
        lines.append("    {" + ", ".join(f"0x{row:02X}" for row in glyph) + "},")
    text = (
        "// The 8x14 glyphs of the code page 437 characters. Generated by tools/make_font.py from\n"
        "// Terminus Font (SIL Open Font Licence, see FONT-LICENSE.txt); do not edit by hand.\n"
        '#include "platform/font.h"\n'
        "\n"
        "namespace korvane {\n"
        "\n"
        "constexpr std::array<Glyph, 256> font_cp437 = {{\n"
        + "\n".join(lines)
        + "\n}};\n\n}  // namespace korvane\n"
    )
    (ROOT / "platform" / "text" / "font_cp437.cpp").write_text(text)


if __name__ == "__main__":
    main()
