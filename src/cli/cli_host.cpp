#include "cli/cli_host.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/base/text_utils.h"
#include "core/context/job_context.h"

namespace varnolith {
namespace {

// A report row or message holds CR-separated lines; each becomes a line.
// A drawing's texts reach the terminal here: their control characters
// become blanks, so that no escape sequence in a drawing drives the terminal.
void WriteLines(std::FILE* stream, std::string_view prefix, std::string_view text) {
  std::string out(prefix);
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find('\r', start), text.size());
    out += ReplaceControlCharacters(text.substr(start, end - start));
    out.push_back('\n');
    if (end == text.size()) break;
    start = end + 1;
  }
  std::fwrite(out.data(), 1, out.size(), stream);
  std::fflush(stream);
}

}  // namespace

void CliHost::AddReportRow(std::string_view row) {
  ClearProgress();
  WriteLines(stdout, "", row);
}

void CliHost::ShowMessage(std::string_view text) {
  ClearProgress();
  WriteLines(stderr, std::string(ProductName()) + ": ", text);
}

void CliHost::Note(std::string_view text) {
  ClearProgress();
  WriteLines(stderr, "varnolith-cli: ", text);
}

void CliHost::ShowProgress(std::size_t done, std::size_t total, std::string_view dxf) {
  if (!showProgress_) return;
  ClearProgress();
  if (done >= total) return;
  const std::string line = "[" + std::to_string(done + 1) + "/" + std::to_string(total) + "] " +
                           ReplaceControlCharacters(dxf);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  progressShown_ = true;
}

void CliHost::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

}  // namespace varnolith
