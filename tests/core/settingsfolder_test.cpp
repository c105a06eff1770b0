#include "model/settingsfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "model/fileio.h"
#include "model/messages.h"
#include "platform/files.h"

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

TEST(SettingsFolderBase, TemporaryFilesGoToTheRuntimeFolderThenTheCache) {
    using V = std::vector<std::string>;
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        const char* account;
        V bases;
    } cases[] = {
        {"/run/user/7", "/c", "/home/me", "/acct", V{"/run/user/7/branchquill/", "/c/branchquill/"}},
        {nullptr, nullptr, "/home/me", "/acct", V{"/home/me/.cache/branchquill/"}},
        {"run", "cache", "", "/acct", V{"/acct/.cache/branchquill/"}},
        {"", nullptr, nullptr, "", V{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tempBasesFor(c.runtime, c.cache, c.home, c.account), c.bases) << (c.runtime ? c.runtime : "-");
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
    SettingsPlaces places(const std::string& user, const std::string& base) const {
        SettingsPlaces p;
        p.programDir = program_;
        p.userName = user;
        p.fallbackBase = base;
        p.tempBases = {dir_ + "runtime/branchquill/"};
        return p;
    }
    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
    }
    std::string dir_;
    std::string program_;
};

TEST_F(SettingsFolderTest, ProgramFolderFirstThenThePerUserBase) {
    const SettingsFolders f = prepareSettingsFolder(places("me", dir_ + "base/"));
    EXPECT_TRUE(f.writable);
    EXPECT_FALSE(f.usedFallback);
    EXPECT_TRUE(f.created);
    EXPECT_EQ(f.SetFileDir, program_ + "opt/me/");
    // A copy run from its own folder keeps its temporary files there too,
    // and makes nothing elsewhere.
    EXPECT_EQ(f.tempDir, program_ + "temp/");
    EXPECT_FALSE(dirExists(dir_ + "runtime/"));
    EXPECT_EQ(f.readPath("key.ini"), program_ + "opt/me/key.ini");
    EXPECT_EQ(readWholeFile(f.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
    EXPECT_TRUE(f.notice().empty());

    // A file where the folder belongs stops even root, who writes anywhere.
    ASSERT_TRUE(writeFileAtomic(program_ + "opt/other", "").ok);
    const SettingsFolders other = prepareSettingsFolder(places("other", dir_ + "base/"));
    EXPECT_TRUE(other.writable);
    EXPECT_TRUE(other.usedFallback);
    EXPECT_EQ(other.SetFileDir, dir_ + "base/opt/other/");
    // The user's settings go with the user's private temporary folder.
    EXPECT_EQ(other.tempDir, dir_ + "runtime/branchquill/");
    EXPECT_EQ(modeOf(other.tempDir), 0700u);
    EXPECT_EQ(readWholeFile(other.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
    EXPECT_TRUE(other.problems.empty());
}

// Nowhere to write: the program runs on the shipped files and is told why,
// in Japanese, with the folders and the system's reasons.
TEST_F(SettingsFolderTest, NowhereToWriteReadsTheShippedDefaults) {
    ASSERT_TRUE(writeFileAtomic(program_ + "opt/me", "").ok);
    ASSERT_TRUE(writeFileAtomic(dir_ + "locked", "").ok);
    for (const std::string& base : {dir_ + "locked/base/", std::string()}) {
        const SettingsFolders f = prepareSettingsFolder(places("me", base));
        EXPECT_FALSE(f.writable) << base;
        EXPECT_FALSE(f.created);
        EXPECT_EQ(f.readPath("key.ini"), program_ + "opt/default/key.ini");
        EXPECT_EQ(readWholeFile(f.readPath("key.ini")).bytes, "[KeyBind]\r\nSave=Ctrl+S\r\n");
        ASSERT_EQ(f.problems.size(), 2u) << base;
        EXPECT_EQ(f.problems[0].rfind(msg::kSettingsFolderNotCreated, 0), 0u) << f.problems[0];
        EXPECT_NE(f.problems[0].find(program_ + "opt/me/"), std::string::npos) << f.problems[0];
        EXPECT_EQ(f.problems[1].rfind(base.empty() ? msg::kSettingsFolderNone : msg::kSettingsFolderNotCreated, 0), 0u)
            << f.problems[1];
        EXPECT_EQ(f.notice().rfind(msg::kSettingsNotKept, 0), 0u);
    }
}

// An installed copy finds its defaults in its data folder and keeps
// everything of the user's in the user's folders, even when it could write
// beside itself (root), and a build folder's defaults beside the program
// win over a data folder that happens to be there too.
TEST_F(SettingsFolderTest, AnInstalledCopyKeepsNothingBesideItself) {
    const std::string prefix = dir_ + "prefix/";
    ASSERT_TRUE(makeDirs(prefix + "bin"));
    ASSERT_TRUE(makeDirs(prefix + "share/branchquill/opt/default"));
    ASSERT_TRUE(writeFileAtomic(prefix + "share/branchquill/opt/default/key.ini", "[KeyBind]\r\nNew=Ctrl+N\r\n").ok);

    struct Case {
        std::string programDir;
        std::string relative;
        std::string data;
    } cases[] = {
        {prefix + "bin/", "../share/branchquill", prefix + "share/branchquill/"},
        {prefix + "bin/", "../share/branchquill/", prefix + "share/branchquill/"},
        {prefix + "bin/", "../share/elsewhere", ""},
        {prefix, "share/branchquill", prefix + "share/branchquill/"},
        {program_, "../share/branchquill", ""},  // its own opt/default/ wins
        {"", "../share/branchquill", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(installedDataDir(c.programDir, c.relative), c.data) << c.programDir;
    ASSERT_TRUE(makeDirs(program_ + "../share/branchquill/opt/default"));
    EXPECT_EQ(installedDataDir(program_, "../share/branchquill"), "");

    SettingsPlaces p = places("me", dir_ + "base/");
    p.programDir = prefix + "bin/";
    p.dataDir = installedDataDir(p.programDir, "../share/branchquill");
    const SettingsFolders f = prepareSettingsFolder(p);
    EXPECT_TRUE(f.installed);
    EXPECT_TRUE(f.writable);
    EXPECT_TRUE(f.problems.empty());
    EXPECT_EQ(f.SetFileDirUp, prefix + "share/branchquill/opt/default/");
    EXPECT_EQ(f.SetFileDir, dir_ + "base/opt/me/");
    EXPECT_EQ(readWholeFile(f.readPath("key.ini")).bytes, "[KeyBind]\r\nNew=Ctrl+N\r\n");
    EXPECT_EQ(f.tempDir, dir_ + "runtime/branchquill/");
    EXPECT_EQ(modeOf(f.tempDir), 0700u);
    EXPECT_FALSE(dirExists(prefix + "bin/opt"));
    EXPECT_FALSE(dirExists(prefix + "bin/temp"));

    // Without a home the shipped defaults are read from the data folder, and
    // the user hears about both the settings and the temporary files.
    p.fallbackBase.clear();
    p.tempBases.clear();
    const SettingsFolders homeless = prepareSettingsFolder(p);
    EXPECT_FALSE(homeless.writable);
    EXPECT_EQ(homeless.readPath("key.ini"), prefix + "share/branchquill/opt/default/key.ini");
    EXPECT_EQ(homeless.tempDir, "");
    EXPECT_EQ(homeless.problems, (std::vector<std::string>{msg::kSettingsFolderNone, msg::kTempFolderNone}));
}

// The temporary folder holds memo text on its way to the external editor:
// nobody else may enter it, whoever made it first.
TEST_F(SettingsFolderTest, TheTemporaryFolderIsPrivate) {
    const std::string fresh = dir_ + "cache/deeper/branchquill/";
    EXPECT_EQ(privateDirProblem(fresh), "");
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(dir_ + "cache/deeper/"), 0700u);

    const std::string open = dir_ + "open/";
    ASSERT_TRUE(makeDirs(open));
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    EXPECT_EQ(privateDirProblem(open), "");
    EXPECT_EQ(modeOf(open), 0700u);

    ASSERT_TRUE(writeFileAtomic(dir_ + "file", "").ok);
    EXPECT_EQ(privateDirProblem(dir_ + "file/").rfind(msg::kTempFolderNotCreated, 0), 0u);

    // A runtime folder that cannot be used gives way to the next one.
    SettingsPlaces p = places("me", dir_ + "base/");
    ASSERT_TRUE(writeFileAtomic(program_ + "opt/me", "").ok);
    p.tempBases = {dir_ + "file/branchquill/", dir_ + "cache/branchquill/"};
    const SettingsFolders f = prepareSettingsFolder(p);
    EXPECT_EQ(f.tempDir, dir_ + "cache/branchquill/");
    EXPECT_EQ(f.problems, std::vector<std::string>{});

    const std::string theirs = dir_ + "theirs/";
    ASSERT_TRUE(makeDirs(theirs));
    if (!platform::capabilities().owners) GTEST_SKIP() << "this system's files have no owners";
    if (::chown(theirs.c_str(), getuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder away";
    EXPECT_EQ(privateDirProblem(theirs).rfind(msg::kTempFolderNotOwn, 0), 0u);
}

}  // namespace
}  // namespace bq
