// The DXF reader's line source: a text file read in large blocks and handed
// out line by line. A line ends at LF, at CR LF or at a lone CR, so files
// from any system read alike; the end of the file ends the last line. Only
// a regular file is read, and a line longer than any DXF value ends the
// reading as soon as it is that long.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/regular_file.h"

namespace varnolith {

// The first LF or CR in [p, end), or end. Eight characters are looked at
// together, for any below 14 (LF and CR among them): a DXF file is mostly
// very short lines, and other control characters are rare.
inline const char* FindLineEnd(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      // The lowest flagged character is always truly below 14.
      const std::uint64_t low = (word - kOnes * 14) & ~word & kHighs;
      if (low == 0) {
        p += 8;
        continue;
      }
      p += std::countr_zero(low) / 8;
      if (*p == '\n' || *p == '\r') return p;
      ++p;
    }
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

class DxfLineSource {
 public:
  // Large enough that reading costs few calls, small enough that the
  // buffer's fresh pages cost little on a small drawing.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 17;
  // Readable characters, of no meaning, that follow every line handed out,
  // so that a line may be read eight characters at a time.
  static constexpr std::size_t kReadableTail = 8;
  // No DXF value is longer than 2049 characters, and none of its characters
  // takes more than eight bytes (a \M+nXXXX escape): a longer line is no
  // DXF line, and reading on would only fill memory.
  static constexpr std::size_t kLongestLine = std::size_t{2049} * 8;

  explicit DxfLineSource(const std::string& path, std::size_t blockSize = kBlockSize);
  ~DxfLineSource();
  DxfLineSource(const DxfLineSource&) = delete;
  DxfLineSource& operator=(const DxfLineSource&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Why the file is not open: missing, or not a regular file.
  RegularFileStatus OpenStatus() const { return openStatus_; }
  // The next line without its line end, valid until the next call; false at
  // the end of the file, when reading fails and at a line longer than
  // kLongestLine.
  bool NextLine(std::string_view& line) {
    // Most lines lie wholly inside the block already read, the character
    // after their end included (it tells CR from CR LF). Members are read
    // and written through locals: a store to `line` could alias them.
    const char* const data = buffer_.data();
    const std::size_t begin = begin_;
    const char* const p = FindLineEnd(data + begin, data + end_);
    const auto at = static_cast<std::size_t>(p - data);
    if (at + 1 < end_ && at - begin <= kLongestLine) {
      const std::size_t next = at + 1 + (*p == '\r' && p[1] == '\n' ? 1 : 0);
      begin_ = next;
      ++lineNumber_;
      line = std::string_view(data + begin, at - begin);
      return true;
    }
    return NextLineAcrossBlocks(line);
  }
  bool ReadFailed() const { return readFailed_; }
  bool LineTooLong() const { return lineTooLong_; }

  std::uint64_t FileSize() const { return fileSize_; }
  std::uint64_t BytesConsumed() const { return offset_ + begin_; }
  long LineNumber() const { return lineNumber_; }  // of the last line handed out

 private:
  bool NextLineAcrossBlocks(std::string_view& line);
  // Keeps the unread part, makes room for at least one more block and reads
  // it; sets eof_ when nothing more comes.
  void Refill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // the characters read, then kReadableTail more
  std::size_t begin_ = 0;     // first unread character
  std::size_t end_ = 0;       // end of the characters read
  bool eof_ = false;
  bool readFailed_ = false;
  bool lineTooLong_ = false;
  RegularFileStatus openStatus_ = RegularFileStatus::CannotOpen;
  std::uint64_t fileSize_ = 0;
  std::uint64_t offset_ = 0;  // of the buffer's first character in the file
  long lineNumber_ = 0;
};

}  // namespace varnolith
