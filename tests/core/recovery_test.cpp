// The recovery copy's info file: the document's path must come back byte
// for byte, whatever the file system allowed in it.
#include <gtest/gtest.h>

#include <set>

#include "files/recovery.h"

namespace bq {
namespace {

TEST(RecoveryInfo, PathsComeBackByteForByte) {
    const std::string paths[] = {
        "",
        "/home/u/notes.bqn",
        " /lead and trail/ ",
        "\t/tabs\t",
        "/100%/%41.bqn",
        std::string("/line\r\nbreak/and\0nul", 20),
        "/\x83\x81\x83\x82/\xff\xfe.txt",  // CP932 and bytes of no encoding
        "/a=b/[section]/;comment",
    };
    for (const std::string& path : paths) {
        for (TFileTypes type : {TFileTypes::fBqn, TFileTypes::fLayer}) {
            const recovery::Info info{path, type, "2024/01/02 03:04:05", std::nullopt};
            const auto back = recovery::parseInfo(recovery::infoText(info));
            ASSERT_TRUE(back) << path;
            EXPECT_EQ(*back, info) << path;
        }
    }
}

// The document file's version at the copy goes with it, so that a restored
// document can still tell another program's change to its file.
TEST(RecoveryInfo, FileVersionComesBack) {
    platform::FileVersion v;
    v.exists = true;
    v.device = 2049;
    v.number = 18446744073709551615ull;
    v.size = 270ull << 20;
    v.modifiedNs = 1717000000123456789;
    recovery::Info info{"/home/u/メモ.bqn", TFileTypes::fBqn, "2024/01/02 03:04:05", v};
    auto back = recovery::parseInfo(recovery::infoText(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, info);
    // An info file of an older run has none; the file then counts as read
    // at the restore.
    back = recovery::parseInfo("[Recovery]\r\nlastfile=/a\r\nlasttype=fBqn\r\nfileversion=garbage\r\n");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->version);
}

// Every copy put aside keeps a name of its own.
TEST(RecoveryInfo, CopiesPutAsideNeverShareAName) {
    std::set<std::string> taken;
    for (int i = 0; i < 3; ++i)
        taken.insert(
            recovery::declinedName("20240102-030405", [&](const std::string& n) { return taken.count(n) > 0; }));
    EXPECT_EQ(taken, (std::set<std::string>{"declined-20240102-030405", "declined-20240102-030405-2",
                                            "declined-20240102-030405-3"}));
    for (const std::string& n : taken) EXPECT_TRUE(recovery::isDeclinedName(n)) << n;
    EXPECT_TRUE(recovery::isDeclinedName("declined"));  // the one name older runs used
    EXPECT_FALSE(recovery::isDeclinedName("declinedx"));
    EXPECT_FALSE(recovery::isDeclinedName("1234-1717000000000-0"));
}

TEST(RecoveryInfo, TextNotWrittenByThisProgramIsRefused) {
    const char* const texts[] = {
        "",
        "[Recovery]\r\nlastfile=/a\r\n",                     // no type
        "[Recovery]\r\nlasttype=fBqn\r\n",                   // no path
        "[Recovery]\r\nlastfile=/a%4\r\nlasttype=fBqn\r\n",  // a cut escape
        "[Recovery]\r\nlastfile=/a%zz\r\nlasttype=fBqn\r\n",
        "[Recovery]\r\nlastfile=/a\r\nlasttype=fPicture\r\n",
        "[Other]\r\nlastfile=/a\r\nlasttype=fBqn\r\n",
    };
    for (const char* text : texts) EXPECT_FALSE(recovery::parseInfo(text)) << text;
}

}  // namespace
}  // namespace bq
