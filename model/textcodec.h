// The encodings a document's text can be kept in, behind one interface.
//
// Memo text, captions and titles stay bytes in their document's encoding
// exactly as the files hold them. CP932 is the note file's own; UTF-8 lets a
// document hold any character the desktop hands over. Both decode losslessly
// the same way: a byte that does not start a valid character decodes to the
// private-use code point U+F700 + byte and encodes back to that byte, so any
// byte string without NUL survives a decode/encode round trip unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bq {

enum class TextEncoding : unsigned char { Cp932, Utf8 };

class TextCodec {
public:
    virtual ~TextCodec() = default;
    virtual TextEncoding encoding() const = 0;
    // The name users know it by ("Shift_JIS", "UTF-8"), ASCII.
    virtual const char* name() const = 0;

    // The number of bytes of the character that starts at `pos` (pos <
    // bytes.size()): at least 1, never past the end. A byte that starts no
    // valid character is a character of its own, except that CP932 steps
    // over a lead byte and whatever follows it, as every scan of that
    // encoding always has.
    virtual std::size_t charLength(std::string_view bytes, std::size_t pos) const = 0;

    // Bytes -> Unicode. Never fails.
    virtual std::u32string toUtf32(std::string_view bytes) const = 0;
    virtual std::u16string toUtf16(std::string_view bytes) const = 0;
    virtual std::string toUtf8(std::string_view bytes) const = 0;

    // Unicode -> bytes. What the encoding cannot hold becomes '?' and is
    // listed in `unmappable` (when given) in order of appearance; NUL, which
    // no text of the program holds, is listed as U+2400. Raw-byte code points
    // come back as their byte only where decoding would give them again.
    virtual std::string fromUtf32(std::u32string_view text, std::vector<char32_t>* unmappable = nullptr) const = 0;
    virtual std::string fromUtf16(std::u16string_view text, std::vector<char32_t>* unmappable = nullptr) const = 0;
    virtual std::string fromUtf8(std::string_view text, std::vector<char32_t>* unmappable = nullptr) const = 0;

    // The number of characters, stepping as charLength does.
    std::size_t charCount(std::string_view bytes) const;
    // The start of the character that holds byte `pos` when the text is
    // walked from its start (pos itself when it starts one).
    std::size_t charStart(std::string_view bytes, std::size_t pos) const;

    // Line breaks: CR LF, a lone CR or a lone LF end a line; a NUL byte ends
    // the whole text; a final break makes no extra empty line. CR and LF
    // are never part of another character in either encoding.
    std::vector<std::string> splitLines(std::string_view content) const;
    std::size_t findLineBreak(std::string_view text, std::size_t from) const;
};

const TextCodec& codecFor(TextEncoding encoding);
inline const TextCodec& cp932Codec() { return codecFor(TextEncoding::Cp932); }
inline const TextCodec& utf8Codec() { return codecFor(TextEncoding::Utf8); }

// Re-encodes text from one encoding to the other through Unicode; what the
// target cannot hold is listed as fromUtf32 does. CP932 to UTF-8 loses
// nothing (invalid bytes travel as raw-byte code points).
std::string convertText(std::string_view bytes, const TextCodec& from, const TextCodec& to,
                        std::vector<char32_t>* unmappable = nullptr);

// True when every byte sequence is well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// How a text file from outside is encoded, decided from its bytes: UTF-8
// with a byte-order mark; well-formed UTF-8 that holds non-ASCII bytes; else
// CP932 (which plain ASCII is as well).
struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Cp932;
    bool byteOrderMark = false;
};
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
DetectedEncoding detectEncoding(std::string_view bytes);

// The line ends of a text file: the first break decides; a file without
// one is taken as CR LF, the format's own.
enum class LineEnd : unsigned char { CrLf, Lf, Cr };
LineEnd detectLineEnd(std::string_view bytes);
std::string_view lineEndBytes(LineEnd e);

}  // namespace bq
