// Files read only when they are regular files. A FIFO with no writer would
// hold the reader for ever, a device such as /dev/urandom never ends, and a
// directory holds no text: such a path is refused at once, without waiting.
// A link is followed to what it names.
#pragma once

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

// The whole text of a regular file into `text`.
RegularFileStatus ReadRegularFile(const std::string& path, std::string& text);

// The report line for a file that could not be had, naming it: "Unable to
// open PATH", "Unable to read PATH (not a regular file)" or "Unable to read
// PATH".
std::string FileProblemLine(RegularFileStatus status, const std::string& path);

}  // namespace varnolith
