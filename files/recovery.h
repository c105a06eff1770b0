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
#include "platform/files.h"

namespace bq::recovery {

inline constexpr std::string_view kFolderName = "recovery";
inline constexpr std::string_view kDocumentExt = ".bqn";
inline constexpr std::string_view kInfoExt = ".ini";
inline constexpr std::string_view kLockExt = ".lock";
// Where a copy the user chose not to restore, or one that cannot be
// restored, is put aside: "declined-YYYYMMDD-hhmmss" (with "-2", "-3" ...
// when that name is taken), so no copy put aside ever replaces another.
inline constexpr std::string_view kDeclinedName = "declined";

// The name a copy put aside at `stamp` ("YYYYMMDD-hhmmss") gets when
// `taken` says which names are in use already.
template <class Taken>
std::string declinedName(std::string_view stamp, Taken&& taken) {
    const std::string base = std::string(kDeclinedName) + "-" + std::string(stamp);
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}
// Whether a name in the folder (without its extension) is a copy put aside.
bool isDeclinedName(std::string_view name);

struct Info {
    std::string lastfile;  // the file system's bytes; empty for a document never saved
    TFileTypes lasttype = TFileTypes::fBqn;
    std::string written;  // local time of the copy, "YYYY/MM/DD hh:mm:ss"
    // `lastfile` as the document read or last wrote it, so that a restored
    // document still knows whether another program changed the file since.
    std::optional<platform::FileVersion> version;
    bool operator==(const Info&) const = default;
};

// The info file's text (INI, CR LF). The path is kept as its bytes, with
// those that could end or break the line written as %XX.
std::string infoText(const Info& info);
// Nothing when the text is not an info file this program wrote.
std::optional<Info> parseInfo(std::string_view text);

}  // namespace bq::recovery
