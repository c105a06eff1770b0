// CP932 (Windows Shift_JIS) text codec.
//
// Memo text, captions and titles are kept as CP932 byte strings exactly as
// they stand in the files. This is the one place where the program converts
// them to and from Unicode. Decoding is lossless: a byte that does not start
// a valid CP932 character decodes to the private-use code point
// U+F700 + byte (see kRawBytePuaBase) and encodes back to that same byte, so
// any byte string without NUL survives a decode/encode round trip unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bq::cp932 {

// Private-use block used to carry undecodable bytes through Unicode:
// byte b (0x00..0xFF) <-> U+F700 + b. CP932's own user-defined area
// (0xF040..0xF9FC) maps to U+E000..U+E757, so this block never collides.
inline constexpr char32_t kRawBytePuaBase = 0xF700;

// True when b is a lead byte of a CP932 double-byte character
// (0x81..0x9F or 0xE0..0xFC).
bool isLeadByte(unsigned char b);

// Bytes -> Unicode. Never fails.
std::u32string toUtf32(std::string_view bytes);
std::u16string toUtf16(std::string_view bytes);
std::string toUtf8(std::string_view bytes);

// Unicode -> bytes. Characters CP932 cannot hold are replaced by '?' and
// listed in `unmappable` (when given), in order of appearance, so callers can
// tell the user instead of dropping text silently. Code points of the
// raw-byte block count as such characters unless they stand where decoding
// puts them (an invalid single byte, an unpaired lead, the two bytes of a
// code without a character); typed or pasted, they could otherwise carry
// control bytes such as CR, LF or NUL into the text. NUL, which no text of
// the program can hold, is reported as U+2400.
std::string fromUtf32(std::u32string_view text, std::vector<char32_t>* unmappable = nullptr);
std::string fromUtf16(std::u16string_view text, std::vector<char32_t>* unmappable = nullptr);
std::string fromUtf8(std::string_view text, std::vector<char32_t>* unmappable = nullptr);

// True when every character of the text can be written in CP932.
bool representable(std::u32string_view text);

// Number of characters (a double-byte character counts once).
std::size_t charCount(std::string_view bytes);

// Splits text file content into lines: a line ends at CR LF, a lone CR or a
// lone LF; a NUL byte ends the whole text; a final line break does not make
// an extra empty line.
std::vector<std::string> splitLines(std::string_view content);

// The position of the first CR or LF at or after `from`, or text.size().
// CR and LF are never trail bytes, so the scan needs no character
// boundaries. Made for text of short lines: it finds the next break in one
// pass, where a library search per byte value would take two.
std::size_t findLineBreak(std::string_view text, std::size_t from);

// Joins lines, each followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace bq::cp932
