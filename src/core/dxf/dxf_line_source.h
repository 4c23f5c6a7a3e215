// The DXF reader's line source: a text file read in large blocks and handed
// out line by line. A line ends at LF, at CR LF or at a lone CR, so files
// from any system read alike; the end of the file ends the last line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace varnolith {

class DxfLineSource {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  explicit DxfLineSource(const std::string& path, std::size_t blockSize = kBlockSize);
  ~DxfLineSource();
  DxfLineSource(const DxfLineSource&) = delete;
  DxfLineSource& operator=(const DxfLineSource&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The next line without its line end, valid until the next call; false at
  // the end of the file or when reading fails.
  bool NextLine(std::string_view& line) {
    // Most lines lie wholly inside the block already read.
    const char* const data = buffer_.data();
    for (const char* p = data + scan_; p < data + end_; ++p) {
      if (*p == '\n' || (*p == '\r' && p + 1 < data + end_)) {
        std::size_t next = static_cast<std::size_t>(p - data) + 1;
        if (*p == '\r' && data[next] == '\n') ++next;
        line = std::string_view(data + begin_, static_cast<std::size_t>(p - data) - begin_);
        consumed_ += next - begin_;
        begin_ = scan_ = next;
        ++lineNumber_;
        return true;
      }
      if (*p == '\r') break;
    }
    return NextLineAcrossBlocks(line);
  }
  bool ReadFailed() const { return readFailed_; }

  std::uint64_t FileSize() const { return fileSize_; }
  std::uint64_t BytesConsumed() const { return consumed_; }
  long LineNumber() const { return lineNumber_; }  // of the last line handed out

 private:
  bool NextLineAcrossBlocks(std::string_view& line);
  // Keeps the unread part, makes room for at least one more block and reads
  // it; sets eof_ when nothing more comes.
  void Refill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread character
  std::size_t scan_ = 0;   // where the search for the line end goes on
  std::size_t end_ = 0;    // end of the characters read
  bool eof_ = false;
  bool readFailed_ = false;
  std::uint64_t fileSize_ = 0;
  std::uint64_t consumed_ = 0;
  long lineNumber_ = 0;
};

}  // namespace varnolith
