// Code page 437 as a terminal shows it: each byte's Unicode character, and a
// plain ASCII stand-in for terminals that cannot show Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quindle {

// The Unicode code point of CP437 byte `code`. Byte 0 shows as a blank; bytes
// 0x01-0x1F and 0x7F are the PC's glyphs (smileys, card suits, arrows, the
// house), not control characters.
char32_t cp437ToUnicode(std::uint8_t code);

// A printable ASCII character (0x20-0x7E) that stands in for `code`: itself
// for printable ASCII, the base letter for accented letters, + - | = for box
// lines and corners, '#' for blocks, ^ v < > for arrows.
char cp437ToAscii(std::uint8_t code);

// The CP437 byte that shows `character`, or nothing when code page 437 has no
// such character. Never gives byte 0.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// The UTF-8 bytes of `character`.
std::string utf8(char32_t character);

}  // namespace quindle
