// Test fixture of the app suites: the scratch directory of every test with
// XDG_CONFIG_HOME and XDG_DATA_HOME pointing into it, so that the settings
// and the application directories land there. HOME is restored afterwards
// for the tests that change it.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "testsupport/scratch_dir.h"

namespace oru::testing {

class XdgEnvTest : public ScratchDirTest {
 protected:
  XdgEnvTest() {
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  ~XdgEnvTest() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    if (savedHome_)
      ::setenv("HOME", savedHome_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

  const std::string root_ = dir().string();
  const std::string config_ = path("config");  // XDG_CONFIG_HOME
  const std::string data_ = path("data");      // XDG_DATA_HOME

 private:
  std::optional<std::string> savedHome_;
};

}  // namespace oru::testing
