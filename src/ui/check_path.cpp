#include "ui/check_path.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/platform/file_lookup.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool NamesDriveLetter(std::string_view text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
         text[1] == ':';
}

// The existing directory named `path` in any case, or nothing.
std::optional<std::string> ExistingDirectory(const std::string& path) {
  const std::optional<std::string> found = FindPathNoCase(path);
  std::error_code ec;
  if (found && fs::is_directory(*found, ec)) return found;
  return std::nullopt;
}

}  // namespace

CheckedPath CheckPath(std::string_view text, PathQuestions* questions) {
  CheckedPath checked;
  std::string_view path = text;
  // The separator the text is written with: a Windows-style text stays one.
  const char separator =
      text.find('\\') != std::string_view::npos && text.find('/') == std::string_view::npos ? '\\'
                                                                                            : '/';
  if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  checked.Text = std::string(path) + separator;

  if (NamesDriveLetter(path)) {
    if (questions != nullptr)
      questions->Tell("Drive " + std::string(path.substr(0, 2)) + " Invalid!");
    checked.State = PathState::DriveInvalid;
    return checked;
  }

  // The root of an absolute path always exists; a relative one starts at
  // the working directory.
  const std::string native = NativePath(text);
  std::string reached = !native.empty() && native.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    const std::string part = native.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const std::string wanted = reached + part;
    if (const auto found = ExistingDirectory(wanted)) {
      reached = *found + "/";
      continue;
    }
    if (questions == nullptr ||
        !questions->AskYesNo(std::string(path) +
                             "\nPath Does Not Exist.\nDo You Wish to Create Path?")) {
      checked.State = PathState::Missing;
      return checked;
    }
    std::error_code error;
    fs::create_directory(wanted, error);
    if (error) {
      questions->Tell("Unable to create " + wanted + ": " + error.message());
      checked.State = PathState::Missing;
      return checked;
    }
    reached = wanted + "/";
  }
  return checked;
}

}  // namespace varnolith
