#include "core/platform/file_lookup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_directory.h"

namespace varnolith {
namespace {

// Sets the variables Wine's directories come from for one test, and puts
// back what was there.
class WineEnvironment {
 public:
  WineEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
    }
  }
  ~WineEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) Set(kNames[i], saved_[i]);
  }
  WineEnvironment(const WineEnvironment&) = delete;
  WineEnvironment& operator=(const WineEnvironment&) = delete;

  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static constexpr std::array<const char*, 3> kNames{"WINDIR", "WINEPREFIX", "HOME"};
  std::array<std::optional<std::string>, 3> saved_;
};

// "@" in a value starts it with the test directory.
struct WindowsDirectoryCase {
  const char* name;
  const char* windir;
  const char* winePrefix;
  const char* home;
  const char* made;  // a directory made first
  const char* expected;
};

class WindowsDirectoryFrom : public ::testing::TestWithParam<WindowsDirectoryCase> {};

TEST_P(WindowsDirectoryFrom, TheEnvironmentTheWinePrefixOrTheProgram) {
  const WindowsDirectoryCase& c = GetParam();
  TestDirectory dir;
  WineEnvironment environment;
  const auto expand = [&dir](const char* value) -> std::optional<std::string> {
    if (value == nullptr) return std::nullopt;
    const std::string text(value);
    return text.starts_with('@') ? dir.Dir() + text.substr(1) : text;
  };
  if (c.made != nullptr) std::filesystem::create_directories(*expand(c.made));
  WineEnvironment::Set("WINDIR", expand(c.windir));
  WineEnvironment::Set("WINEPREFIX", expand(c.winePrefix));
  WineEnvironment::Set("HOME", expand(c.home));

  EXPECT_EQ(WindowsDirectory(dir.Dir() + "program/"), *expand(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsDirectoryFrom,
    ::testing::Values(WindowsDirectoryCase{"Windir", "@win", "@prefix", "@home",
                                           "@prefix/drive_c/windows", "@win/"},
                      WindowsDirectoryCase{"WinePrefix", nullptr, "@prefix", "@home",
                                           "@prefix/drive_c/WINDOWS", "@prefix/drive_c/WINDOWS/"},
                      WindowsDirectoryCase{"HomePrefix", nullptr, nullptr, "@home",
                                           "@home/.wine/drive_c/windows",
                                           "@home/.wine/drive_c/windows/"},
                      WindowsDirectoryCase{"NoPrefix", nullptr, "@prefix", "@home",
                                           "@home/.wine/drive_c/windows", "@program/"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnolith
