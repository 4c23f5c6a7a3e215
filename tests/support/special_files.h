// Paths that name no regular file, for tests of what reads files: a FIFO
// that no one writes to, a link to a device that never ends, a directory.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace varnolith {

enum class SpecialFile { Fifo, EndlessDevice, Directory };

inline std::string_view NameOf(SpecialFile kind) {
  switch (kind) {
    case SpecialFile::Fifo:
      return "Fifo";
    case SpecialFile::EndlessDevice:
      return "EndlessDevice";
    case SpecialFile::Directory:
      return "Directory";
  }
  return "";
}

// Makes one at `path`, which must not exist yet; false when it could not.
inline bool MakeSpecialFile(SpecialFile kind, const std::string& path) {
  std::error_code error;
  switch (kind) {
    case SpecialFile::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::EndlessDevice:
      std::filesystem::create_symlink("/dev/urandom", path, error);
      return !error;
    case SpecialFile::Directory:
      return std::filesystem::create_directory(path, error);
  }
  return false;
}

}  // namespace varnolith
