/*
 * Reads text files whole under a size limit, and takes their bytes apart into memo lines after
 * telling their encoding, byte-order mark and line ends; textFileBytes puts such lines back
 * together as a file's bytes. readTextFileLines is readTextFile followed by textFileLines. linesIn
 * re-encodes the lines for a document kept in another encoding.
 */
#include "model/textfile.h"

#include <filesystem>
#include <system_error>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"

namespace bq {

TextFileRead readTextFile(const std::string& path) {
    TextFileRead out;
    std::error_code ec;
    // The size is checked first, so an oversized file is refused without reading it. If file_size
    // fails, ec is set, and readWholeFile alone decides.
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (!ec && size > kMaxTextFileBytes) {
        out.message = msg::kTextFileTooLarge;
        out.detail = path + msg::kFileSizeIs + std::to_string(size) + msg::kBytes;
        return out;
    }
    FileReadResult read = readWholeFile(path, kMaxTextFileBytes);
    if (!read.ok) {
        out.message = msg::kTextFileNotRead;
        out.detail = read.error;
        return out;
    }
    // The size was checked before reading, so a file that grew since then is caught here, with
    // only the path as detail.
    if (read.bytes.size() > kMaxTextFileBytes) {  // it grew while being read
        out.message = msg::kTextFileTooLarge;
        out.detail = path;
        return out;
    }
    out.ok = true;
    out.bytes = std::move(read.bytes);
    return out;
}

TextFileLines readTextFileLines(const std::string& path) {
    TextFileRead read = readTextFile(path);
    TextFileLines out;
    out.ok = read.ok;
    out.message = std::move(read.message);
    out.detail = std::move(read.detail);
    if (read.ok) {
        TextFileLines parts = textFileLines(read.bytes);
        out.lines = std::move(parts.lines);
        out.encoding = parts.encoding;
        out.byteOrderMark = parts.byteOrderMark;
        out.lineEnd = parts.lineEnd;
    }
    return out;
}

TextFileLines textFileLines(std::string_view bytes) {
    TextFileLines out;
    out.ok = true;
    const DetectedEncoding detected = detectEncoding(bytes);
    out.encoding = detected.encoding;
    out.byteOrderMark = detected.byteOrderMark;
    // The mark is removed before the line-end check and the split, so neither sees its three
    // bytes; only byteOrderMark remembers it.
    if (detected.byteOrderMark) bytes.remove_prefix(kUtf8Bom.size());
    out.lineEnd = detectLineEnd(bytes);
    out.lines.assignText(bytes);
    return out;
}

MemoLines linesIn(const TextFileLines& file, const TextCodec& to, std::vector<char32_t>* unmappable) {
    const TextCodec& from = codecFor(file.encoding);
    // With the same codec, the lines are returned unchanged and nothing is added to unmappable.
    if (&from == &to) return file.lines;
    MemoLines out;
    // The lines go through the conversion as one text, lines.bytes(), and are split again in the
    // target encoding.
    out.assignText(convertText(file.lines.bytes(), from, to, unmappable));
    return out;
}

std::string textFileBytes(const MemoLines& lines, bool byteOrderMark, LineEnd lineEnd) {
    // In this case lines.bytes() is used as the file's bytes directly, without building the file
    // line by line.
    if (!byteOrderMark && lineEnd == LineEnd::CrLf) return std::string(lines.bytes());
    const std::string_view end = lineEndBytes(lineEnd);
    std::string out;
    out.reserve(lines.byteSize() + kUtf8Bom.size());
    if (byteOrderMark) out += kUtf8Bom;
    // Every line, the last included, is followed by its end: lines "a" and "b" with LineEnd::Lf
    // give "a\nb\n".
    for (std::string_view line : lines) {
        out += line;
        out += end;
    }
    return out;
}

}  // namespace bq
