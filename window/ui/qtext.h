// The boundary between the program's CP932 byte strings and Qt's Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "model/textcodec.h"

namespace bq::ui {

QString fromSj(std::string_view bytes);
// Characters CP932 cannot hold are listed in `unmappable` (and written as
// '?'); callers tell the user about them.
std::string toSj(const QString& text, std::vector<char32_t>* unmappable = nullptr);
// The same for text in a given encoding (a document's, a linked file's).
QString fromText(const TextCodec& codec, std::string_view bytes);
std::string toText(const TextCodec& codec, const QString& text, std::vector<char32_t>* unmappable = nullptr);
inline QString u8(const char* utf8) { return QString::fromUtf8(utf8); }
QString describeUnmappable(const std::vector<char32_t>& chars);

}  // namespace bq::ui
