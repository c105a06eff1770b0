#include "model/memobytes.h"

namespace bq {

// The memo keeps exactly these bytes, so nothing is built.
std::string_view memoBytes(const TNodeText& memo, std::string&) { return memo.FText.bytes(); }

std::size_t memoByteCount(const TNodeText& memo) { return memo.FText.byteSize(); }

}  // namespace bq
