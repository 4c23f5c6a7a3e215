#include "core/platform/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnolith {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "varnolith file"; }
  std::string message(int) const override { return "not a regular file"; }
};

// A path holding a NUL would name a shorter path to the system.
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now: a write the system deferred may fail only here.
  std::error_code Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code() : LastError();
  }

 private:
  int fd_;
};

// Some file systems cannot flush a file to disk and say so: the write
// itself stands.
bool CannotSync(int error) { return error == EINVAL || error == ENOSYS; }

bool IsRegular(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Writes the pieces in order, in as few calls as the system allows.
std::error_code WritePieces(int fd, std::initializer_list<std::string_view> pieces) {
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  std::size_t first = 0;  // the first piece not yet wholly written
  while (first < left.size()) {
    const ssize_t written =
        ::writev(fd, left.data() + first, static_cast<int>(left.size() - first));
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A short write leaves the rest for the next call.
    auto done = static_cast<std::size_t>(written);
    while (first < left.size() && done >= left[first].iov_len) done -= left[first++].iov_len;
    if (first < left.size()) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
      left[first].iov_len -= done;
    }
  }
  return {};
}

// A new empty file in `dir` (ending in "/", or empty for the working
// directory) whose name no other run can have chosen: created exclusively,
// so that nothing already there, a planted link least of all, is opened.
Descriptor CreateTemporary(const std::string& dir, std::string& path, std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      error = LastError();
      return Descriptor(-1);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    path = dir;
    path += kTemporaryPrefix;
    for (int digit = 0; digit < 16; ++digit, random >>= 4) path.push_back(kDigits[random & 15]);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Descriptor(fd);
    if (errno != EEXIST) {
      error = LastError();
      return Descriptor(-1);
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return Descriptor(-1);
}

}  // namespace

std::error_code NotRegularFile() {
  static const FileErrorCategory category;
  return {1, category};
}

std::error_code ReplaceWholeFile(const std::string& path,
                                 std::initializer_list<std::string_view> pieces) {
  if (HoldsNul(path)) return std::make_error_code(std::errc::invalid_argument);
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return NotRegularFile();
  } else if (errno != ENOENT) {
    return LastError();
  }
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string temporary;
  std::error_code error;
  Descriptor file = CreateTemporary(dir, temporary, error);
  if (!file.valid()) return error;
  error = WritePieces(file.get(), pieces);
  // On disk before it takes the name: after a power loss the name holds
  // the old file or the new one, never one the system had not yet written.
  if (!error && ::fdatasync(file.get()) != 0 && !CannotSync(errno)) error = LastError();
  if (const std::error_code closed = file.Close(); !error) error = closed;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = LastError();
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The new name on disk too, so that a file reported written stays written.
  // The file is in place whatever this gives: a directory the system cannot
  // sync is no failure of the write.
  if (const Descriptor directory(
          ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      directory.valid()) {
    ::fsync(directory.get());
  }
  return {};
}

std::error_code AppendLocked(const std::string& path, std::string_view text, bool startNew) {
  if (HoldsNul(path)) return std::make_error_code(std::errc::invalid_argument);
  // Non-blocking, so that a pipe planted at the name is refused at once
  // instead of waiting for a reader.
  Descriptor file(
      ::open(path.c_str(),
             O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  // A link is not followed; a pipe without a reader, or a device without
  // its hardware, is refused as the system opens it.
  if (!file.valid()) return errno == ELOOP || errno == ENXIO ? NotRegularFile() : LastError();
  if (!IsRegular(file.get())) return NotRegularFile();
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return LastError();
  }
  if (startNew && ::ftruncate(file.get(), 0) != 0) return LastError();
  if (std::error_code error = WritePieces(file.get(), {text})) return error;
  return file.Close();  // releases the lock
}

std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit,
                                               std::error_code& error) {
  error.clear();
  if (HoldsNul(path)) return std::nullopt;
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP && errno != ENXIO) {
      error = LastError();
    }
    return std::nullopt;
  }
  if (!IsRegular(file.get())) return std::nullopt;
  std::string head(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t read = ::read(file.get(), head.data() + got, limit - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      error = LastError();
      return std::nullopt;
    }
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  head.resize(got);
  return head;
}

}  // namespace varnolith
