// Test fixture support: a fresh temporary directory per test, with
// XDG_CONFIG_HOME and XDG_DATA_HOME pointing into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace oru::testing {

// Reads the whole file as raw bytes with no newline translation; a file that cannot be opened
// yields an empty string, with no error reported.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates or creates path and writes bytes in binary mode; failures are not reported.
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class TempEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so after the call tmpl names the directory it
    // created.
    std::string tmpl = (std::filesystem::temp_directory_path() / "oru-h1-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    config_ = root_ + "/config";
    data_ = root_ + "/data";
    // HOME is saved so that TearDown can restore it; an unset HOME is remembered as nullopt and
    // unset again later.
    const char* home = std::getenv("HOME");
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are added back to the root first, so a test that locked it does not stop
    // remove_all; errors go into ec and are ignored.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    if (savedHome_)
      ::setenv("HOME", savedHome_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  // SetUp creates only root_; config_ and data_ are paths whose directories are not created here.
  std::string root_, config_, data_;
  std::optional<std::string> savedHome_;
};

}  // namespace oru::testing
