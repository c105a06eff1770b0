// A folder of a test's own, removed with all it holds when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace bq::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "bq") {
        std::string pattern = ::testing::TempDir() + std::string(prefix) + "_XXXXXX";
        if (::mkdtemp(pattern.data())) dir_ = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !dir_.empty(); }
    // The folder, with a trailing separator.
    const std::string& dir() const { return dir_; }
    std::string path(std::string_view name) const { return dir_ + std::string(name); }

private:
    std::string dir_;
};

}  // namespace bq::test
