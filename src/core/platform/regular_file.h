// Files read only when they are regular files. A FIFO with no writer would
// hold the reader for ever, a device such as /dev/urandom never ends, and a
// directory holds no text: such a path is refused at once, without waiting.
// A link is followed to what it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace varnolith {

enum class RegularFileStatus {
  Opened,      // a regular file, open for reading (or read whole)
  CannotOpen,  // missing, or not to be opened
  NotRegular,  // a directory, FIFO, socket or device
  ReadFailed,  // opened, but reading it failed
};

struct RegularFile {
  RegularFileStatus Status = RegularFileStatus::CannotOpen;
  std::FILE* File = nullptr;  // when Opened: read in binary; the caller closes it
  std::uint64_t Size = 0;     // bytes, when Opened
};

RegularFile OpenRegularFile(const std::string& path);

// A file read whole, or why it was not.
struct RegularFileText {
  std::string Text;
  std::string Problem;   // the system's own words, or what the file is; empty when read
  bool Missing = false;  // nothing at the path (Problem says so too)
};

// Reads the regular file at `path` whole when it holds at most `limit`
// bytes. A directory, a FIFO or a device is refused before a byte is read:
// a FIFO without a writer would wait for ever and a device may never end.
RegularFileText ReadRegularFile(const std::string& path, std::size_t limit);

// The report line for a file that could not be had, naming it: "Unable to
// open PATH", "Unable to read PATH (not a regular file)" or "Unable to read
// PATH".
std::string FileProblemLine(RegularFileStatus status, const std::string& path);

}  // namespace varnolith
