// Reading a large program back and drawing it: a program of 100,000 moves
// in 1,000 routes of straight moves and arcs, as route output writes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/output/program_plot.h"
#include "core/output/program_reader.h"

namespace varnolith {
namespace {

constexpr int kRoutes = 1000;
constexpr int kMovesPerRoute = 100;

// Each route a zigzag of straight moves and half circles along X.
std::string LargeProgram() {
  std::string text = "G71 X2000 Y1000 Z18\r\nG150(BENCH)\r\n";
  char line[96];
  for (int route = 0; route < kRoutes; ++route) {
    const double y = 10 + (route % 100) * 9.5;
    double x = 10 + (route / 100) * 190.0;
    std::snprintf(line, sizeof line, "G88 T3 X%.3f Y%.3f\r\n", x, y);
    text += line;
    for (int move = 1; move < kMovesPerRoute; ++move) {
      x += 1.875;
      if (move % 2 == 0) {
        std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f\r\n", x, y);
      } else {
        std::snprintf(line, sizeof line, "G2 X%.3f Y%.3f I%.3f J%.3f\r\n", x, y, 0.9375, 0.0);
      }
      text += line;
    }
  }
  text += "M2\r\n";
  return text;
}

void BM_ReadProgram(benchmark::State& state) {
  const std::string text = LargeProgram();
  for (auto _ : state) {
    ReadProgramResult read = ReadProgram(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * kRoutes * kMovesPerRoute);
}
BENCHMARK(BM_ReadProgram)->Unit(benchmark::kMillisecond);

void BM_PlotProgramSvg(benchmark::State& state) {
  const ReadProgramResult read = ReadProgram(LargeProgram());
  PlotToolDiameters diameters{};
  diameters[3] = 8;
  for (auto _ : state) {
    std::string svg = PlotProgramSvg(read, diameters);
    benchmark::DoNotOptimize(svg);
  }
  state.SetItemsProcessed(state.iterations() * kRoutes * kMovesPerRoute);
}
BENCHMARK(BM_PlotProgramSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
