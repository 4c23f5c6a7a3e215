// Route output over a program of a million motion lines: rounded-corner
// rectangles cut with a 6 mm tool, every corner an inside or outside join.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

#include "core/output/route_output.h"

#include "core/context/headless_host.h"

namespace varnolith {
namespace {

// Routes of eight moves plus a start line, alternately counter-clockwise
// (tool inside) and clockwise (tool outside), until `motionLines` are
// written; the moves held as numbers, as the motion lines leave them.
ProgramCommands MillionLineProgram(int motionLines) {
  ProgramCommands lines{CoordinateFormat(3)};
  lines.Reserve(static_cast<std::size_t>(motionLines) + 3);
  lines.AddText("G71 X2000 Y1000 Z18");
  lines.AddText("G150(BENCH)");
  for (int route = 0; static_cast<int>(lines.size()) - 2 + 9 <= motionLines; ++route) {
    const float x0 = static_cast<float>(route % 97) * 13.125f;
    const float y0 = static_cast<float>(route % 89) * 7.375f;
    auto line = [&](float x, float y, float feed = 0) { lines.Line(feed, x0 + x, y0 + y); };
    auto arc = [&](bool clockwise, float x, float y, float i, float j) {
      lines.Arc(clockwise, x0 + x, y0 + y, i, j);
    };
    lines.RouteStart("F 2000T3S 18000G41 R6", x0 + 5, y0);
    if (route % 2 == 0) {
      line(95, 0, 5000);
      arc(false, 100, 5, 0, 5);
      line(100, 45);
      arc(false, 95, 50, -5, 0);
      line(5, 50);
      arc(false, 0, 45, 0, -5);
      line(0, 5);
      arc(false, 5, 0, 5, 0);
    } else {
      line(0, 5, 5000);
      line(1.25f, 45.5f);
      line(50.5f, 50);
      arc(true, 60.5f, 50, 5, 0);
      line(100, 40);
      line(100, 2.5f);
      line(50, -3.75f);
      line(5, 0);
    }
  }
  lines.AddText("M2");
  return lines;
}

void BM_RebuildRouteLines(benchmark::State& state) {
  HeadlessHost host;
  host.settings.PrcM = std::string("3");  // not from a literal: GCC 12 -Wrestrict at -O3
  host.settings.TD[3] = std::string("6");
  JobContext job(host);
  const ProgramCommands program = MillionLineProgram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ProgramCommands copy = program;
    state.ResumeTiming();
    auto lines = RebuildRouteLines(std::move(copy), false, host.settings, job);
    benchmark::DoNotOptimize(lines->Lines.Written().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildRouteLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
