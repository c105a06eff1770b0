#include "model/syspath.h"

#include <gtest/gtest.h>

#include "model/mainstate.h"

namespace bq {
namespace {

// The window caption names the file as the file system spells it; a name
// that is not UTF-8 still shows, with U+FFFD for what cannot be read.
TEST(SystemPath, CaptionShowsTheFilesOwnName) {
    struct Case {
        const char* lastfile;
        const char* caption;
    } cases[] = {
        {"", "\u3000BranchQuill - BlankNote"},
        {"/home/u/caf\xC3\xA9.bqn", "\u3000BranchQuill - caf\xC3\xA9.bqn"},
        {"/home/u/\xE6\x97\xA5\xE6\x9C\xAC.bqn", "\u3000BranchQuill - \xE6\x97\xA5\xE6\x9C\xAC.bqn"},
        {"/home/u/caf\xE9.bqn", "\u3000BranchQuill - caf\xEF\xBF\xBD.bqn"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainState::captionFor(c.lastfile), c.caption) << c.lastfile;
}

TEST(SystemPath, Utf8AndUtf16BothWays) {
    EXPECT_TRUE(syspath::isUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81"})
        EXPECT_FALSE(syspath::isUtf8(bad)) << bad;
    const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    EXPECT_EQ(syspath::utf16FromUtf8(text), u"a\u00E9\u65E5\U0001F600");
    bool ok = false;
    EXPECT_EQ(syspath::utf8FromUtf16(syspath::utf16FromUtf8(text), &ok), text);
    EXPECT_TRUE(ok);
    EXPECT_EQ(syspath::utf8FromUtf16(u"a\xDC00", &ok), "a\xEF\xBF\xBD");
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace bq
