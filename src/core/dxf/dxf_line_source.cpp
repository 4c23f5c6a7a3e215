#include "core/dxf/dxf_line_source.h"

#include <algorithm>
#include <cstring>

namespace varnolith {

DxfLineSource::DxfLineSource(const std::string& path, std::size_t blockSize) {
  const RegularFile opened = OpenRegularFile(path);
  openStatus_ = opened.Status;
  if (opened.Status != RegularFileStatus::Opened) return;
  file_ = opened.File;
  fileSize_ = opened.Size;
  // A small drawing needs no full block; the buffer grows if the file does.
  buffer_.resize(static_cast<std::size_t>(std::clamp<std::uint64_t>(
                     fileSize_ + 1, 1, std::max<std::size_t>(blockSize, 1))) +
                 kReadableTail);
}

DxfLineSource::~DxfLineSource() {
  if (file_ != nullptr) std::fclose(file_);
}

bool DxfLineSource::NextLineAcrossBlocks(std::string_view& line) {
  if (file_ == nullptr) return false;
  std::size_t searched = 0;  // characters from begin_ on that hold no line end
  for (;;) {
    const char* const data = buffer_.data();
    const char* const end = data + end_;
    const char* const p = FindLineEnd(data + begin_ + searched, end);
    if (static_cast<std::size_t>(p - data) - begin_ > kLongestLine) {
      lineTooLong_ = true;
      return false;
    }
    if (p < end) {
      // A CR that ends the data read so far may be the first half of CR LF.
      if (*p == '\r' && p + 1 == end && !eof_) {
        searched = static_cast<std::size_t>(p - data) - begin_;
        Refill();
        continue;
      }
      std::size_t next = static_cast<std::size_t>(p - data) + 1;
      if (*p == '\r' && next < end_ && data[next] == '\n') ++next;
      line = std::string_view(data + begin_, static_cast<std::size_t>(p - data) - begin_);
      begin_ = next;
      ++lineNumber_;
      return true;
    }
    if (eof_) {
      if (readFailed_ || begin_ == end_) return false;
      line = std::string_view(data + begin_, end_ - begin_);
      begin_ = end_;
      ++lineNumber_;
      return true;
    }
    searched = end_ - begin_;
    Refill();
  }
}

void DxfLineSource::Refill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  // A line longer than the buffer makes it grow; lines are never cut.
  const std::size_t room = buffer_.size() - kReadableTail;
  if (end_ == room) buffer_.resize(room * 2 + kReadableTail);
  const std::size_t read =
      std::fread(buffer_.data() + end_, 1, buffer_.size() - kReadableTail - end_, file_);
  end_ += read;
  if (read == 0) {
    eof_ = true;
    readFailed_ = std::ferror(file_) != 0;
  }
}

}  // namespace varnolith
