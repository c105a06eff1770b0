#include "model/memobytes.h"

namespace bq {

std::string_view memoBytes(const TNodeText& memo, std::string& scratch)
{
    scratch.clear();  // keeps its capacity: one buffer serves a whole search
    for (std::string_view line : memo.FText) {
        scratch += line;
        scratch += "\r\n";
    }
    return scratch;
}

std::size_t memoByteCount(const TNodeText& memo)
{
    std::size_t n = 0;
    for (std::string_view line : memo.FText) n += line.size() + 2;
    return n;
}

}  // namespace bq
