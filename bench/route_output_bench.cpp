// Route output over a program of a million motion lines: rounded-corner
// rectangles cut with a 6 mm tool, every corner an inside or outside join.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/geometry/route_output.h"

#include "headless_host.h"

namespace varnolith {
namespace {

// Routes of eight moves plus a start line, alternately counter-clockwise
// (tool inside) and clockwise (tool outside), until `motionLines` are written.
std::vector<std::string> MillionLineProgram(int motionLines) {
  std::vector<std::string> lines{"G71 X2000 Y1000 Z18", "G150(BENCH)"};
  lines.reserve(static_cast<std::size_t>(motionLines) + 3);
  for (int route = 0; static_cast<int>(lines.size()) - 2 + 9 <= motionLines; ++route) {
    const double x0 = route % 97 * 13.125, y0 = route % 89 * 7.375;
    auto point = [](double px, double py) {
      return " X" + std::to_string(px) + " Y" + std::to_string(py);
    };
    lines.push_back("G88 F 2000T3S 18000G41 R6" + point(x0 + 5, y0));
    if (route % 2 == 0) {
      lines.push_back("G1F 5000" + point(x0 + 95, y0));
      lines.push_back("G3" + point(x0 + 100, y0 + 5) + " I0 J5");
      lines.push_back("G1" + point(x0 + 100, y0 + 45));
      lines.push_back("G3" + point(x0 + 95, y0 + 50) + " I-5 J0");
      lines.push_back("G1" + point(x0 + 5, y0 + 50));
      lines.push_back("G3" + point(x0, y0 + 45) + " I0 J-5");
      lines.push_back("G1" + point(x0, y0 + 5));
      lines.push_back("G3" + point(x0 + 5, y0) + " I5 J0");
    } else {
      lines.push_back("G1F 5000" + point(x0, y0 + 5));
      lines.push_back("G1" + point(x0 + 1.25, y0 + 45.5));
      lines.push_back("G1" + point(x0 + 50.5, y0 + 50));
      lines.push_back("G2" + point(x0 + 60.5, y0 + 50) + " I5 J0");
      lines.push_back("G1" + point(x0 + 100, y0 + 40));
      lines.push_back("G1" + point(x0 + 100, y0 + 2.5));
      lines.push_back("G1" + point(x0 + 50, y0 - 3.75));
      lines.push_back("G1" + point(x0 + 5, y0));
    }
  }
  lines.push_back("M2");
  return lines;
}

void BM_RebuildRouteLines(benchmark::State& state) {
  HeadlessHost host;
  host.settings.PrcM = std::string("3");  // not from a literal: GCC 12 -Wrestrict at -O3
  host.settings.TD[3] = std::string("6");
  const std::vector<std::string> program = MillionLineProgram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> lines = program;
    state.ResumeTiming();
    RebuildRouteLines(lines, false, host.settings, host);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildRouteLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
