// A fresh scratch directory per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace oru::testing {

// Gives each test a directory under the system temp directory, named from the process id, suite
// and test name, so neither concurrent processes nor tests share one.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("oru_userdict_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
            info->name());
    // Clears anything an earlier run with the same name left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Only joins the name onto the directory; nothing is created or checked.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A missing file gives an empty string, because the unopened stream yields no characters.
  static std::string readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void writeAll(const std::string& p, const std::string& data) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
  }

  std::filesystem::path dir_;
};

}  // namespace oru::testing
