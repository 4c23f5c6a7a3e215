#include "core/platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace varnolith {

RegularFile OpenRegularFile(const std::string& path) {
  RegularFile opened;
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return opened;
  struct stat status {};
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    if (known) opened.Status = RegularFileStatus::NotRegular;
    ::close(fd);
    return opened;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file =
      flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return opened;
  }
  opened.Status = RegularFileStatus::Opened;
  opened.File = file;
  opened.Size = static_cast<std::uint64_t>(status.st_size);
  return opened;
}

RegularFileStatus ReadRegularFile(const std::string& path, std::string& text) {
  const RegularFile opened = OpenRegularFile(path);
  if (opened.Status != RegularFileStatus::Opened) return opened.Status;
  text.clear();
  text.reserve(static_cast<std::size_t>(opened.Size));
  std::array<char, 1 << 16> block{};
  std::size_t read = 0;
  while ((read = std::fread(block.data(), 1, block.size(), opened.File)) > 0) {
    text.append(block.data(), read);
  }
  const bool failed = std::ferror(opened.File) != 0;
  std::fclose(opened.File);
  return failed ? RegularFileStatus::ReadFailed : RegularFileStatus::Opened;
}

std::string FileProblemLine(RegularFileStatus status, const std::string& path) {
  switch (status) {
    case RegularFileStatus::CannotOpen:
      return "Unable to open " + path;
    case RegularFileStatus::NotRegular:
      return "Unable to read " + path + " (not a regular file)";
    default:
      return "Unable to read " + path;
  }
}

}  // namespace varnolith
