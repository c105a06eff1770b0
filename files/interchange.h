// What the outline exchange formats (OPML, Markdown) share: their text is
// UTF-8, so a document's bytes are converted on the way out and back, and
// an import reports the same way whichever format it read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/fileio.h"
#include "model/textcodec.h"

namespace bq::interchange {

// A document's text as UTF-8 for another program. Both codecs decode
// losslessly, so bytes that are not valid in `from` go out as their
// raw-byte code points (U+F700 + byte) and come back as the same bytes.
// For XML (`xml` true) control characters that XML 1.0 cannot carry, even
// as references, travel the same way (U+F700 + their value); U+FFFE and
// U+FFFF, which no text encoding reaches here but UTF-8 can hold, become
// '?' and are listed in `unmappable`.
std::string toUtf8(std::string_view bytes, const TextCodec& from, bool xml,
                   std::vector<char32_t>* unmappable = nullptr);

// UTF-8 from another program into `to`'s bytes. A byte that starts no
// well-formed sequence is taken as that byte; raw-byte code points come
// back as their bytes (control characters included, see above). What `to`
// cannot hold becomes '?' and is listed in `unmappable`.
std::string fromUtf8(std::string_view text, const TextCodec& to, std::vector<char32_t>* unmappable = nullptr);

enum class ImportStatus {
    Imported,   // the document holds what the file said
    Malformed,  // the file is not well-formed: nothing was touched
    NotFormat,  // well-formed, but not this format: nothing was touched
    ReadError,  // the file could not be read: nothing was touched
};

struct ImportResult {
    ImportStatus status = ImportStatus::NotFormat;
    bool ok() const { return status == ImportStatus::Imported; }
    int line = 0;         // Malformed: the line at fault, 1-based
    std::string message;  // !ok: a Japanese sentence (UTF-8)
    std::string detail;   // the parser's or the system's reason, when there is one
    int notes = 0;        // Imported: the notes and memos made
    int memos = 0;
    // Characters the document's encoding could not hold (they became '?').
    std::vector<char32_t> unmappable;
};

struct ImportOptions {
    // Off: a memo's link to a file is dropped and the text the file gave
    // is kept, so reading bytes of unknown origin touches no other file.
    bool readLinkedFiles = true;
};

// Pieces of a file, in order.
using Put = std::function<void(std::string_view)>;
// Writes what `write` puts, gathered into large pieces, to `path` through
// a temporary file, so a failed write leaves the old file whole.
FileWriteResult writeFile(const std::string& path, const std::function<void(const Put&)>& write);

// The file at `path` read whole (the text-file rules and size limit) and
// handed to `read`, which may change the bytes; a file that cannot be read
// is a ReadError saying why.
ImportResult readFile(const std::string& path, const std::function<ImportResult(std::string&)>& read);

}  // namespace bq::interchange
