// Reading speed of the DXF reader on generated drawings of lines, arcs,
// polylines and texts on a few layers, in the layout CAD programs write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/dxf/dxf_reader.h"
#include "core/job/job_context.h"

namespace varnolith {
namespace {

// A host with no window: what a command-line run pays.
class HeadlessHost : public JobHost {
 public:
  void AddReportRow(std::string_view) override {}
  void ClearReport() override {}
  void SetMeter(int, int) override {}
  void SetProgressInterval(int) override {}
  void ShowMessage(std::string_view) override {}
  void LetEventsRun() override {}
  const Settings& CurrentSettings() const override { return settings_; }

 private:
  Settings settings_;
};

class DrawingWriter {
 public:
  void Group(int code, std::string_view value) {
    // Codes right-aligned in three places, as CAD programs write them.
    char codeLine[] = "   \n";
    for (int place = 2; place >= 0 && (code > 0 || place == 2); --place, code /= 10) {
      codeLine[place] = static_cast<char>('0' + code % 10);
    }
    text_ += codeLine;
    text_ += value;
    text_.push_back('\n');
  }
  void Group(int code, double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
    Group(code, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// Entities cycle through LINE, ARC, a four-vertex closed POLYLINE and TEXT.
std::string GenerateDrawing(int entities) {
  DrawingWriter out;
  out.Group(0, "SECTION");
  out.Group(2, "HEADER");
  out.Group(9, "$ACADVER");
  out.Group(1, "AC1009");
  out.Group(0, "ENDSEC");
  out.Group(0, "SECTION");
  out.Group(2, "ENTITIES");
  constexpr std::string_view kLayers[] = {"BORDER", "ROUTE40F3000Z5", "BORE8Z10", "GROOVE6Z3"};
  for (int i = 0; i < entities; ++i) {
    const double x = (i % 997) * 1.25 - 20.0;
    const double y = (i % 463) * 0.75;
    const std::string_view layer = kLayers[i % 4];
    switch (i % 4) {
      case 0:
        out.Group(0, "LINE");
        out.Group(8, layer);
        out.Group(62, "1");
        out.Group(10, x);
        out.Group(20, y);
        out.Group(30, 0.0);
        out.Group(11, x + 100.0);
        out.Group(21, y + 50.0);
        out.Group(31, 0.0);
        break;
      case 1:
        out.Group(0, "ARC");
        out.Group(8, layer);
        out.Group(10, x);
        out.Group(20, y);
        out.Group(30, 0.0);
        out.Group(40, 12.5);
        out.Group(50, 0.0);
        out.Group(51, 90.0);
        break;
      case 2:
        out.Group(0, "POLYLINE");
        out.Group(8, layer);
        out.Group(66, "1");
        out.Group(70, "1");
        for (int v = 0; v < 4; ++v) {
          out.Group(0, "VERTEX");
          out.Group(8, layer);
          out.Group(10, x + (v == 1 || v == 2 ? 40.0 : 0.0));
          out.Group(20, y + (v >= 2 ? 30.0 : 0.0));
          out.Group(30, 0.0);
        }
        out.Group(0, "SEQEND");
        out.Group(8, layer);
        break;
      default:
        out.Group(0, "TEXT");
        out.Group(8, "NOTES");
        out.Group(10, x);
        out.Group(20, y);
        out.Group(40, 2.5);
        out.Group(1, "OP 3=T9 ROUTE NOTE");
        break;
    }
  }
  out.Group(0, "ENDSEC");
  out.Group(0, "EOF");
  return std::move(out.Text());
}

// One generated file per size for the whole run, removed at exit.
class DrawingFiles {
 public:
  ~DrawingFiles() {
    for (const auto& [entities, path] : paths_) std::filesystem::remove(path);
  }
  const std::string& PathFor(int entities) {
    auto [it, added] = paths_.try_emplace(entities);
    if (added) {
      it->second =
          (std::filesystem::temp_directory_path() / ("varnolith_bench_" + std::to_string(getpid()) +
                                                     "_" + std::to_string(entities) + ".dxf"))
              .string();
      const std::string text = GenerateDrawing(entities);
      std::FILE* file = std::fopen(it->second.c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
    return it->second;
  }

 private:
  std::map<int, std::string> paths_;
};

DrawingFiles& Files() {
  static DrawingFiles files;
  return files;
}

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
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  HeadlessHost host;
  JobContext job(host);
  for (auto _ : state) {
    auto drawing = std::make_unique<DrawingEntities>();
    std::string readPath = path;
    ReadDxf(job, readPath, *drawing);
    if (job.JobAborted) state.SkipWithError("read failed");
    state.PauseTiming();  // freeing the table is not reading
    drawing.reset();
    state.ResumeTiming();
  }
  DrawingEntities drawing;
  std::string readPath = path;
  ReadDxf(job, readPath, drawing);
  ReportSizes(state, path, drawing);
}
BENCHMARK(BM_ReadDxf)->Arg(30'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The reading alone: one table reused, its memory already in place.
void BM_ReadDxfReusedTable(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  HeadlessHost host;
  JobContext job(host);
  DrawingEntities drawing;
  std::string readPath = path;
  ReadDxf(job, readPath, drawing);
  for (auto _ : state) {
    readPath = path;
    ReadDxf(job, readPath, drawing);
    benchmark::DoNotOptimize(drawing.EntityTable.data());
    if (job.JobAborted) state.SkipWithError("read failed");
  }
  ReportSizes(state, path, drawing);
}
BENCHMARK(BM_ReadDxfReusedTable)->Arg(30'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
