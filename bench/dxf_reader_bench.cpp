// Reading speed of the DXF reader on generated panel drawings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/context/headless_host.h"
#include "core/context/job_context.h"
#include "core/dxf/dxf_reader.h"
#include "support/panel_drawing.h"

namespace varnolith {
namespace {

void ReportSizes(benchmark::State& state, const std::string& path, const DrawingEntities& drawing) {
  const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path));
  state.SetBytesProcessed(state.iterations() * fileSize);
  state.counters["file_MB"] = static_cast<double>(fileSize) / 1e6;
  state.counters["records"] = drawing.UpperBound();
  state.counters["table_MB"] =
      static_cast<double>(drawing.EntityTable.size() * sizeof(EntityRecord)) / 1e6;
}

// What one conversion job pays: a new table, so its memory is fresh.
void BM_ReadDxf(benchmark::State& state) {
  const std::string& path = PanelDrawingPath(state.range(0));
  HeadlessHost host;
  JobContext job(host);
  for (auto _ : state) {
    auto drawing = std::make_unique<DrawingEntities>();
    if (ReadDxf(job, path, *drawing) != DxfRead::Read) state.SkipWithError("read failed");
    state.PauseTiming();  // freeing the table is not reading
    drawing.reset();
    state.ResumeTiming();
  }
  DrawingEntities drawing;
  if (ReadDxf(job, path, drawing) != DxfRead::Read) state.SkipWithError("read failed");
  ReportSizes(state, path, drawing);
}
BENCHMARK(BM_ReadDxf)->Arg(30'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The reading alone: one table reused, its memory already in place.
void BM_ReadDxfReusedTable(benchmark::State& state) {
  const std::string& path = PanelDrawingPath(state.range(0));
  HeadlessHost host;
  JobContext job(host);
  DrawingEntities drawing;
  if (ReadDxf(job, path, drawing) != DxfRead::Read) state.SkipWithError("read failed");
  for (auto _ : state) {
    const DxfRead outcome = ReadDxf(job, path, drawing);
    benchmark::DoNotOptimize(drawing.EntityTable.data());
    if (outcome != DxfRead::Read) state.SkipWithError("read failed");
  }
  ReportSizes(state, path, drawing);
}
BENCHMARK(BM_ReadDxfReusedTable)->Arg(30'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
