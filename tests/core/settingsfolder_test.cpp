#include "model/settingsfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/fileio.h"
#include "model/messages.h"

namespace bq {
namespace {

TEST(SettingsFolderBase, FollowsTheUsersEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        const char* base;
    } cases[] = {
        {"/cfg", "/home/me", "/account", "/cfg/branchquill/"},
        {"relative", "/home/me", "/account", "/home/me/.config/branchquill/"},
        {nullptr, "/home/me", "/account", "/home/me/.config/branchquill/"},
        {"", "", "/account", "/account/.config/branchquill/"},
        {nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fallbackBaseFor(c.xdg, c.home, c.account), c.base) << (c.xdg ? c.xdg : "-") << " " << c.home;
}

class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settingsfolder_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        program_ = dir_ + "program/";
        ASSERT_TRUE(makeDirs(program_ + "opt/default"));
        ASSERT_TRUE(writeFileAtomic(program_ + "opt/default/key.ini", "[KeyBind]\r\nSave=Ctrl+S\r\n").ok);
        ASSERT_TRUE(writeFileAtomic(program_ + "opt/default/outline.dat", "TPF0").ok);
    }
    void TearDown() override { std::system(("chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
    std::string program_;
};

TEST_F(SettingsFolderTest, ProgramFolderFirstThenThePerUserBase) {
    const SettingsFolders f = prepareSettingsFolder(program_, "me", dir_ + "base/");
    EXPECT_TRUE(f.writable);
    EXPECT_FALSE(f.usedFallback);
    EXPECT_TRUE(f.created);
    EXPECT_EQ(f.SetFileDir, program_ + "opt/me/");
    EXPECT_EQ(f.readPath("key.ini"), program_ + "opt/me/key.ini");
    EXPECT_EQ(readWholeFile(f.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
    EXPECT_TRUE(f.notice().empty());

    // A file where the folder belongs stops even root, who writes anywhere.
    ASSERT_TRUE(writeFileAtomic(program_ + "opt/other", "").ok);
    const SettingsFolders other = prepareSettingsFolder(program_, "other", dir_ + "base/");
    EXPECT_TRUE(other.writable);
    EXPECT_TRUE(other.usedFallback);
    EXPECT_EQ(other.SetFileDir, dir_ + "base/opt/other/");
    EXPECT_EQ(readWholeFile(other.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
    EXPECT_TRUE(other.problems.empty());
}

// Nowhere to write: the program runs on the shipped files and is told why,
// in Japanese, with the folders and the system's reasons.
TEST_F(SettingsFolderTest, NowhereToWriteReadsTheShippedDefaults) {
    ASSERT_TRUE(writeFileAtomic(program_ + "opt/me", "").ok);
    ASSERT_TRUE(writeFileAtomic(dir_ + "locked", "").ok);
    for (const std::string& base : {dir_ + "locked/base/", std::string()}) {
        const SettingsFolders f = prepareSettingsFolder(program_, "me", base);
        EXPECT_FALSE(f.writable) << base;
        EXPECT_FALSE(f.created);
        EXPECT_EQ(f.readPath("key.ini"), program_ + "opt/default/key.ini");
        EXPECT_EQ(readWholeFile(f.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
        ASSERT_EQ(f.problems.size(), 2u) << base;
        EXPECT_EQ(f.problems[0].rfind(msg::kSettingsFolderNotCreated, 0), 0u) << f.problems[0];
        EXPECT_NE(f.problems[0].find(program_ + "opt/me/"), std::string::npos) << f.problems[0];
        EXPECT_EQ(f.problems[1].rfind(base.empty() ? msg::kSettingsFolderNone : msg::kSettingsFolderNotCreated, 0),
                  0u)
            << f.problems[1];
        EXPECT_EQ(f.notice().rfind(msg::kSettingsNotKept, 0), 0u);
    }
}

}  // namespace
}  // namespace bq
