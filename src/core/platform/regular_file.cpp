#include "core/platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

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

RegularFileText ReadRegularFile(const std::string& path, std::size_t limit) {
  RegularFileText read;
  const auto fail = [&read](int error) {
    read.Problem = std::generic_category().message(error);
    read.Missing = error == ENOENT;
    return read;
  };
  // Not blocking: a FIFO opens at once, and is then refused as what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fail(errno);
  if (S_ISDIR(status.st_mode)) return fail(EISDIR);
  if (!S_ISREG(status.st_mode)) {
    read.Problem = "not a regular file";
    return read;
  }
  if (static_cast<std::uint64_t>(status.st_size) > limit) {
    read.Problem = "larger than " + std::to_string(limit) + " bytes";
    return read;
  }
  read.Text.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < read.Text.size()) {
    const ssize_t got = ::read(fd, read.Text.data() + done, read.Text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno);
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  read.Text.resize(done);
  return read;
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
