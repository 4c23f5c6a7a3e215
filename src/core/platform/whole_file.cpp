#include "core/platform/whole_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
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

}  // namespace varnolith
