#pragma once
// A temporary folder named after the running test and this process, so parallel test processes
// never share one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace testing_support {

/// `prefix`, the process id and the test's name. A parameterised test's name carries a '/'
/// ("Case/3"), which would make the folder a child of one that is never removed: it becomes '_'.
inline std::filesystem::path TestTempDir(const std::string& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() /
         (prefix + std::to_string(::getpid()) + "-" + name);
}

}  // namespace testing_support
