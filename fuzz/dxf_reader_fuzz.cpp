// Arbitrary bytes as a drawing file. Whatever they hold, the reader ends
// without a crash, reads the section or gives up with a report line, and
// leaves a table later stages can walk; the line source hands out the same
// lines whatever its block size.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/dxf/dxf_line_source.h"
#include "core/dxf/dxf_reader.h"
#include "core/interpret/entity_loader.h"

namespace varnolith {
namespace {

// A host without windows; it can press Stop at a given pair.
class QuietHost : public JobHost {
 public:
  explicit QuietHost(long stopAt) : stopAt_(stopAt) {}
  void AddReportRow(std::string_view) override {}
  void ClearReport() override {}
  void SetMeter(int, int) override {}
  void SetProgressInterval(int) override {}
  void ShowMessage(std::string_view) override { ++messages; }
  void LetEventsRun() override {
    if (++eventRuns == stopAt_) *stopRequest = StopState::StopAsked;
  }
  const Settings& CurrentSettings() const override { return settings_; }

  StopState* stopRequest = nullptr;
  int messages = 0;
  long eventRuns = 0;

 private:
  long stopAt_;
  Settings settings_;
};

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

std::vector<std::string> AllLines(const std::string& path, std::size_t blockSize) {
  DxfLineSource source(path, blockSize);
  std::vector<std::string> lines;
  std::string_view line;
  while (source.NextLine(line)) lines.emplace_back(line);
  return lines;
}

void CheckRead(const std::string& path, long stopAt) {
  QuietHost host(stopAt);
  JobContext job(host);
  host.stopRequest = &job.StopRequest;
  DrawingEntities drawing;
  const DxfRead outcome = ReadDxf(job, path, drawing);

  Require((outcome == DxfRead::NoEntities) == (host.messages == 1),
          "a message exactly when the section is missing");
  Require((outcome == DxfRead::Ended) == job.JobAborted, "the job aborted exactly when it ended");
  Require(job.JobAborted == !job.report.PendingText().empty(),
          "a report line exactly when aborted");
  const bool stopped = job.report.PendingText() == " USER ABORTED \r";
  Require(!stopped || host.eventRuns == stopAt, "a Stop ends the read at its pair");
  Require(job.JobAborted == (stopped || !job.report.FailedFiles.empty()),
          "a failed file listed when given up");
  Require(drawing.UpperBound() >= 1, "record 1 exists");
  Require(drawing.EntityTable[1].EntityType.View() == EntityRecord{}.EntityType.View(),
          "record 1 is blank");
  if (outcome == DxfRead::Read) {
    Require(drawing.UpperBound() >= 2, "ENDSEC opened a record");
    Require(drawing.EntityTable.back() == EntityRecord{} || drawing.EntityTable.back().X1 != 0 ||
                drawing.EntityTable.back().Y1 != 0,
            "the last record is blank but for the shift");
  }
  for (const EntityRecord& record : drawing.EntityTable) {
    Require(record.TextIndex >= 0 &&
                static_cast<std::size_t>(record.TextIndex) < drawing.EntityTextTable.size(),
            "text index inside the text table");
    for (const float value : {record.X1, record.Y1, record.X2, record.Y2, record.Z1, record.Z2,
                              record.Elevation, record.Thickness, record.Value40, record.Value41,
                              record.Bulge, record.Angle50, record.Angle51}) {
      Require(std::isfinite(value), "every number finite");
    }
    Require(record.Direction == '\0' || (record.Direction >= '1' && record.Direction <= '5'),
            "face code 1 to 5 or none");
    std::string kept;
    for (const char c : record.EntityType.View()) {
      if (c != ' ' && c != '\0') kept += c;
    }
    EntityType spare;
    Require(CompactType(record, spare) == kept,
            "the compacted type is the field without blanks and NULs");
  }
}

}  // namespace
}  // namespace varnolith

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolith;
  // One file per fuzzing process, removed when it exits.
  struct TemporaryFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("varnolith_fuzz_" + std::to_string(getpid()) + ".dxf"))
                           .string();
    ~TemporaryFile() { std::filesystem::remove(path); }
  };
  static const TemporaryFile temporary;
  const std::string& path = temporary.path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "temporary file writable");
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  CheckRead(path, 0);
  CheckRead(path, 1 + static_cast<long>(size % 97));
  const std::size_t smallBlock = 1 + size % 7;
  Require(AllLines(path, smallBlock) == AllLines(path, DxfLineSource::kBlockSize),
          "lines independent of block size");
  return 0;
}
