#include "cli/cli_host.h"

#include <cstdio>
#include <string>

#include "core/context/job_context.h"

namespace varnolith {
namespace {

// A report row or message holds CR-separated lines; each becomes a line.
void WriteLines(std::FILE* stream, std::string_view prefix, std::string_view text) {
  std::string out(prefix);
  for (char c : text) out.push_back(c == '\r' ? '\n' : c);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stream);
  std::fflush(stream);
}

}  // namespace

void CliHost::AddReportRow(std::string_view row) { WriteLines(stdout, "", row); }

void CliHost::ShowMessage(std::string_view text) {
  WriteLines(stderr, std::string(ProductName()) + ": ", text);
}

}  // namespace varnolith
