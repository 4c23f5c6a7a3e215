#include "core/platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnolith {

std::error_code WriteWholeFile(const std::string& path,
                               std::initializer_list<std::string_view> pieces) {
  const auto failure = [] { return std::error_code(errno, std::generic_category()); };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure();
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  std::error_code error;
  std::size_t first = 0;  // the first piece not yet wholly written
  while (first < left.size()) {
    const ssize_t written =
        ::writev(fd, left.data() + first, static_cast<int>(left.size() - first));
    if (written < 0) {
      if (errno == EINTR) continue;
      error = failure();
      break;
    }
    // A short write leaves the rest for the next call.
    auto done = static_cast<std::size_t>(written);
    while (first < left.size() && done >= left[first].iov_len) done -= left[first++].iov_len;
    if (first < left.size()) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
      left[first].iov_len -= done;
    }
  }
  if (::close(fd) != 0 && !error) error = failure();
  return error;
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

}  // namespace varnolith
