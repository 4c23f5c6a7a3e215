// Speed of each stage of a conversion and of the whole conversion on
// generated panel drawings of 10^3 to 10^6 entities: entities per second,
// MB of drawing per second, and the process's peak resident memory so far
// (run one size alone, --benchmark_filter=.../1000000, for that size's own
// peak). Each stage starts from a copy of the state the stages before it
// left, made outside the timing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/number_text.h"
#include "core/context/headless_host.h"
#include "core/dxf/dxf_reader.h"
#include "core/geometry/route_leads.h"
#include "core/interpret/cnc_notes.h"
#include "core/interpret/entity_loader.h"
#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"
#include "core/interpret/part_border.h"
#include "core/interpret/path_builder.h"
#include "core/interpret/route_chaining.h"
#include "core/job/conversion_job.h"
#include "core/model/path_table.h"
#include "core/output/motion_lines.h"
#include "core/output/program_writer.h"
#include "core/output/route_output.h"
#include "support/panel_drawing.h"

namespace varnolith {
namespace {

namespace fs = std::filesystem;

// A shop's settings: millimetres, three decimals, tools 1 to 5 in place.
Settings BenchSettings(const std::string& destination) {
  Settings settings;
  settings.MetIn = "Metric";
  settings.PrcM = "3";
  settings.PrcI = "4";
  settings.LLen = "10";
  settings.FlgLL = 1;
  for (const auto& [tool, diameter] :
       {std::pair{1, "6"}, {2, "10"}, {3, "18"}, {4, "8"}, {5, "12"}}) {
    settings.TD[static_cast<std::size_t>(tool)] = diameter;
  }
  settings.GCodePath = destination;
  return settings;
}

// A destination directory for the whole run, removed at exit.
const std::string& Destination() {
  struct Directory {
    std::string path =
        (fs::temp_directory_path() / ("varnolith_bench_out_" + std::to_string(getpid()))).string() +
        "/";
    Directory() { fs::create_directories(path); }
    ~Directory() { fs::remove_all(path); }
  };
  static const Directory directory;
  return directory.path;
}

// The steps of an interpretation run in their order, each leaving its
// result in the state for the next.
enum class Step {
  Read,
  NotesAndLayers,
  BorderAndUnits,
  Paths,
  Chaining,
  PartFrame,
  Leads,
  MotionLines,
  RouteOutput,
  Write
};

struct ConversionState {
  DrawingEntities drawing;
  JobModel model;
  NoteSettings notes;
  std::optional<ProgramCommands> program;
  ProgramText lines;
};

bool RunStep(Step step, JobContext& job, ConversionState& state, const std::string& path) {
  const Settings& settings = job.settings();
  switch (step) {
    case Step::Read:
      if (ReadDxf(job, path, state.drawing) != DxfRead::Read) return false;
      break;
    case Step::NotesAndLayers:
      if (ReadNotes(job, state.drawing, state.model, state.notes)) {
        ApplyRemaps(state.drawing, state.notes);
      }
      ReplaceTwoLetterCodes(state.drawing, state.model);
      ClassifyAndSplitLayers(state.drawing, state.model);
      break;
    case Step::BorderAndUnits: {
      EntityLoader loader;
      if (!ScanBorderAndOperations(job, state.drawing, state.model, loader)) return false;
      DecideUnits(settings, state.model);
      // The window's lead settings as the run applies them to a millimetre
      // drawing with no lead notes.
      state.model.LeadLength = static_cast<float>(ParseDrawingNumber(settings.LLen));
      state.model.SynthesizeLeads = settings.FlgLL != 0;
      ReadNamedLayerTexts(job, state.drawing, state.model);
      break;
    }
    case Step::Paths: {
      EntityLoader loader;
      PathBuilder builder;
      for (std::size_t op = 4; op < state.model.OperationList.size(); ++op) {
        if (!builder.BuildOperationPaths(job, state.drawing, state.model, loader,
                                         static_cast<int>(op))) {
          return false;
        }
      }
      ReportUncutEntities(job, state.drawing, state.model);
      state.model.PathTable.RemoveEmptySlots();
      break;
    }
    case Step::Chaining:
      return state.model.PathTable.Count() == 0 || ChainAndOrderRoutes(job, state.model);
    case Step::PartFrame:
      MoveIntoPartFrame(state.model);
      break;
    case Step::Leads:
      SynthesizeRouteLeads(job, state.model);
      MirrorForOriginCorner(state.model);
      break;
    case Step::MotionLines: {
      const std::optional<CoordinateFormat> format =
          ReadCoordinateFormat(settings, state.model.DrawingInInches);
      if (!format) return false;
      state.program.emplace(*format);
      state.program->AddText("G71");
      state.program->AddText("G150(BENCH)");
      TranslatePathRecords(state.model, *format, job.host, *state.program);
      state.program->AddText("M2");
      break;
    }
    case Step::RouteOutput: {
      auto lines =
          RebuildRouteLines(std::move(*state.program), state.model.DrawingInInches, settings, job);
      if (!lines || !lines->Refusal.empty()) return false;
      state.lines = std::move(lines->Lines);
      break;
    }
    case Step::Write:
      return WriteProgramFile(job, Destination() + "stage", state.lines);
  }
  return !job.JobAborted;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void ReportRates(benchmark::State& state, const std::string& path) {
  const auto fileSize = static_cast<std::int64_t>(fs::file_size(path));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * fileSize);
  state.counters["file_MB"] = static_cast<double>(fileSize) / 1e6;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Stage(benchmark::State& state, Step step) {
  const std::string& path = PanelDrawingPath(state.range(0));
  HeadlessHost host;
  host.settings = BenchSettings(Destination());
  JobContext job(host);
  ConversionState before;
  for (Step s = Step::Read; s != step; s = static_cast<Step>(static_cast<int>(s) + 1)) {
    if (!RunStep(s, job, before, path)) {
      state.SkipWithError("an earlier stage failed");
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    ConversionState work = before;
    state.ResumeTiming();
    if (!RunStep(step, job, work, path)) state.SkipWithError("stage failed");
    state.PauseTiming();  // freeing the state is not the stage's work
    work = ConversionState{};
    state.ResumeTiming();
  }
  ReportRates(state, path);
}

// Job start to program and parts list written, as the command line runs it.
void BM_WholeConversion(benchmark::State& state) {
  const std::string& path = PanelDrawingPath(state.range(0));
  HeadlessHost host;
  host.settings = BenchSettings(Destination());
  JobContext job(host);
  for (auto _ : state) {
    job.FirstJobOfBatch = true;
    job.report.ReportClear();
    RunConversionJob(job, path, Destination() + "whole");
    if (job.JobAborted) state.SkipWithError("conversion failed");
  }
  ReportRates(state, path);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1'000, 1'000'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WholeConversion)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, Read, Step::Read)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, NotesAndLayers, Step::NotesAndLayers)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, BorderAndUnits, Step::BorderAndUnits)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, Paths, Step::Paths)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, Chaining, Step::Chaining)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, PartFrame, Step::PartFrame)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, Leads, Step::Leads)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, MotionLines, Step::MotionLines)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, RouteOutput, Step::RouteOutput)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Stage, Write, Step::Write)->Apply(Sizes);

}  // namespace
}  // namespace varnolith
