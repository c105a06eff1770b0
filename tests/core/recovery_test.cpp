// The recovery copy's info file: the document's path must come back byte
// for byte, whatever the file system allowed in it.
#include <gtest/gtest.h>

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
            const recovery::Info info{path, type, "2024/01/02 03:04:05"};
            const auto back = recovery::parseInfo(recovery::infoText(info));
            ASSERT_TRUE(back) << path;
            EXPECT_EQ(*back, info) << path;
        }
    }
}

TEST(RecoveryInfo, TextNotWrittenByThisProgramIsRefused) {
    const char* const texts[] = {
        "",
        "[Recovery]\r\nlastfile=/a\r\n",                   // no type
        "[Recovery]\r\nlasttype=fBqn\r\n",                  // no path
        "[Recovery]\r\nlastfile=/a%4\r\nlasttype=fBqn\r\n", // a cut escape
        "[Recovery]\r\nlastfile=/a%zz\r\nlasttype=fBqn\r\n",
        "[Recovery]\r\nlastfile=/a\r\nlasttype=fPicture\r\n",
        "[Other]\r\nlastfile=/a\r\nlasttype=fBqn\r\n",
    };
    for (const char* text : texts) EXPECT_FALSE(recovery::parseInfo(text)) << text;
}

}  // namespace
}  // namespace bq
