// The recovery copy: while the document has unsaved changes, a copy of it
// is kept in the settings folder, so that a program that ends without
// closing (a crash, a kill, a power cut) loses at most the last few minutes.
//
// Each run keeps its copy under a name of its own in the folder
// "recovery/": NAME.bqn, the document as a note file, and NAME.ini, what
// the document was (its `lastfile` and `lasttype`) and when the copy was
// written. The running program holds NAME.lock; a copy whose lock nobody
// holds was left by a run that ended without closing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/setting.h"

namespace bq::recovery {

inline constexpr std::string_view kFolderName = "recovery";
inline constexpr std::string_view kDocumentExt = ".bqn";
inline constexpr std::string_view kInfoExt = ".ini";
inline constexpr std::string_view kLockExt = ".lock";
// Where a copy the user chose not to restore is put aside, replacing the
// one put aside before: a wrong answer loses nothing at once.
inline constexpr std::string_view kDeclinedName = "declined";

struct Info {
    std::string lastfile;  // the file system's bytes; empty for a document never saved
    TFileTypes lasttype = TFileTypes::fBqn;
    std::string written;   // local time of the copy, "YYYY/MM/DD hh:mm:ss"
    bool operator==(const Info&) const = default;
};

// The info file's text (INI, CR LF). The path is kept as its bytes, with
// those that could end or break the line written as %XX.
std::string infoText(const Info& info);
// Nothing when the text is not an info file this program wrote.
std::optional<Info> parseInfo(std::string_view text);

}  // namespace bq::recovery
