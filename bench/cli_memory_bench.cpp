// Peak resident memory of varnolith-cli converting generated drawings, run
// as a child process as a shop runs it (the child's peak is never below
// this process's own, which stays a few MB): the generated panels of 10^5 and
// 10^6 entities, and drawings of one kind of entity each, whose records
// weigh differently against their bytes in the file. Counters: the child's
// peak_MB, the drawing's file_MB and their ratio peak_per_file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/panel_drawing.h"

extern char** environ;

namespace varnolith {
namespace {

namespace fs = std::filesystem;

// A directory for the whole run, removed at exit.
const fs::path& WorkDirectory() {
  struct Directory {
    fs::path path =
        fs::temp_directory_path() / ("varnolith_cli_memory_" + std::to_string(getpid()));
    Directory() { fs::create_directories(path / "out"); }
    ~Directory() { fs::remove_all(path); }
  };
  static const Directory directory;
  return directory.path;
}

// The program beside this benchmark in the build's bin directory.
std::string CliPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "varnolith-cli").string();
}

// A shop's settings: millimetres, three decimals, leads of 10 mm.
const std::string& SettingsPath() {
  static const std::string path = [] {
    const fs::path file = WorkDirectory() / "QVT.INI";
    std::ofstream(file) << "[ConFiguration]\nMetric=Metric\nPrecisionMetric=3\n"
                           "PrecisionInch=4\nLeadS= 1\nLeadLength=10.00\n";
    return file.string();
  }();
  return path;
}

// Drawings of one kind of entity: `count` of them, each in its own 80 mm
// cell inside a border, on a routing layer (texts on a notes layer).
enum class Kind { Lines, Arcs, Circles, Texts, LwPolylines };

void Group(std::string& out, int code, std::string_view value) {
  out += std::to_string(code);
  out += '\n';
  out += value;
  out += '\n';
}
void Number(std::string& out, int code, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  Group(out, code, text);
}

// Written in pieces: a child's peak counts its parent's at the spawn, so
// this process keeps its own memory small.
void WriteOneKindDrawing(std::ofstream& file, Kind kind, long count) {
  const long columns = std::max(1L, static_cast<long>(std::ceil(std::sqrt(count))));
  const double side = 40.0 + 80.0 * static_cast<double>(columns);
  std::string out;
  Group(out, 0, "SECTION");
  Group(out, 2, "ENTITIES");
  const double corners[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    Group(out, 0, "LINE");
    Group(out, 8, "BORDER");
    Number(out, 10, corners[i][0]);
    Number(out, 20, corners[i][1]);
    Number(out, 11, corners[i + 1][0]);
    Number(out, 21, corners[i + 1][1]);
  }
  for (long k = 0; k < count; ++k) {
    if (out.size() > (std::size_t{1} << 16)) {
      file << out;
      out.clear();
    }
    const double x = 25.0 + 80.0 * static_cast<double>(k % columns);
    const double y = 25.0 + 80.0 * static_cast<double>(k / columns);
    switch (kind) {
      case Kind::Lines:
        Group(out, 0, "LINE");
        Group(out, 8, "ROUTE1F3000T3D18L");
        Number(out, 10, x);
        Number(out, 20, y);
        Number(out, 11, x + 40);
        Number(out, 21, y + 30);
        break;
      case Kind::Arcs:
      case Kind::Circles:
        Group(out, 0, kind == Kind::Arcs ? "ARC" : "CIRCLE");
        Group(out, 8, "ROUTE2F2500T5Z12R");
        Number(out, 10, x + 20);
        Number(out, 20, y + 20);
        Number(out, 40, 15);
        if (kind == Kind::Arcs) {
          Number(out, 50, 30);
          Number(out, 51, 300);
        }
        break;
      case Kind::Texts:
        Group(out, 0, "TEXT");
        Group(out, 8, "NOTES");
        Number(out, 10, x);
        Number(out, 20, y);
        Number(out, 40, 2.5);
        Group(out, 1, "PANEL " + std::to_string(k));
        break;
      case Kind::LwPolylines:
        Group(out, 0, "LWPOLYLINE");
        Group(out, 8, "ROUTE4F3500T2D10R");
        Group(out, 90, "4");
        Group(out, 70, "1");
        for (const auto& [dx, dy] : {std::pair{0, 0}, {40, 0}, {40, 30}, {0, 30}}) {
          Number(out, 10, x + dx);
          Number(out, 20, y + dy);
        }
        break;
    }
  }
  Group(out, 0, "ENDSEC");
  Group(out, 0, "EOF");
  file << out;
}

const std::string& OneKindPath(Kind kind, long count) {
  static std::map<std::pair<Kind, long>, std::string> paths;
  std::string& path = paths[{kind, count}];
  if (path.empty()) {
    path = (WorkDirectory() / ("kind" + std::to_string(static_cast<int>(kind)) + "_" +
                               std::to_string(count) + ".dxf"))
               .string();
    std::ofstream file(path, std::ios::binary);
    WriteOneKindDrawing(file, kind, count);
  }
  return path;
}

// The child's own peak resident memory in kilobytes, or -1 when it could
// not be run or failed.
long ConvertInChild(const std::string& drawing) {
  const std::string cli = CliPath();
  const std::string settings = SettingsPath();
  const std::string destination = (WorkDirectory() / "out").string() + "/";
  std::vector<std::string> words = {cli, "--config", settings, "--dest", destination, drawing};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, cli.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

void Measure(benchmark::State& state, const std::string& drawing) {
  long peak = 0;
  for (auto _ : state) {
    peak = ConvertInChild(drawing);
    if (peak < 0) {
      state.SkipWithError("varnolith-cli failed");
      return;
    }
  }
  const double fileMB = static_cast<double>(fs::file_size(drawing)) / (1 << 20);
  const double peakMB = static_cast<double>(peak) / 1024.0;
  state.counters["file_MB"] = fileMB;
  state.counters["peak_MB"] = peakMB;
  state.counters["peak_per_file"] = peakMB / fileMB;
}

void BM_CliPanel(benchmark::State& state) { Measure(state, PanelDrawingPath(state.range(0))); }

void BM_CliOneKind(benchmark::State& state, Kind kind) {
  Measure(state, OneKindPath(kind, state.range(0)));
}

// One run each: a conversion of 10^6 entities takes most of a minute.
BENCHMARK(BM_CliPanel)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CliOneKind, Lines, Kind::Lines)->Arg(300000)->Iterations(1);
BENCHMARK_CAPTURE(BM_CliOneKind, Arcs, Kind::Arcs)->Arg(300000)->Iterations(1);
BENCHMARK_CAPTURE(BM_CliOneKind, Circles, Kind::Circles)->Arg(300000)->Iterations(1);
BENCHMARK_CAPTURE(BM_CliOneKind, Texts, Kind::Texts)->Arg(300000)->Iterations(1);
BENCHMARK_CAPTURE(BM_CliOneKind, LwPolylines, Kind::LwPolylines)->Arg(300000)->Iterations(1);

}  // namespace
}  // namespace varnolith
