// "document.ini" in the settings folder: the encoding of new documents,
// [document] encoding=Shift_JIS or UTF-8, and whether the Search Pad
// searches while the keyword is typed, [search] whiletyping=1 or 0. It is a
// file of its own, beside "outline.dat", because a property that stream does
// not know would make older readers refuse the whole file. A missing file,
// key or unknown value means Shift_JIS, the note file's own, and searching
// on Enter alone.
#pragma once

#include <string>

#include "model/fileio.h"
#include "model/textcodec.h"

namespace bq {

struct DocumentIniLoad {
    bool ok = true;  // false only when the file is there but cannot be read
    TextEncoding encoding = TextEncoding::Cp932;
    bool searchWhileTyping = false;
    std::string error;
};
DocumentIniLoad loadDocumentIni(const std::string& path);
// Writes it atomically, keeping whatever else the file holds.
FileWriteResult saveDocumentIni(const std::string& path, TextEncoding encoding, bool searchWhileTyping);

}  // namespace bq
