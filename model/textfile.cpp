#include "model/textfile.h"

#include <filesystem>
#include <system_error>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"

namespace bq {

TextFileRead readTextFile(const std::string& path)
{
    TextFileRead out;
    std::error_code ec;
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
    if (read.bytes.size() > kMaxTextFileBytes) {  // it grew while being read
        out.message = msg::kTextFileTooLarge;
        out.detail = path;
        return out;
    }
    out.ok = true;
    out.bytes = std::move(read.bytes);
    return out;
}

TextFileLines readTextFileLines(const std::string& path)
{
    TextFileRead read = readTextFile(path);
    TextFileLines out;
    out.ok = read.ok;
    out.message = std::move(read.message);
    out.detail = std::move(read.detail);
    if (read.ok) out.lines.assignText(read.bytes);
    return out;
}

}  // namespace bq
