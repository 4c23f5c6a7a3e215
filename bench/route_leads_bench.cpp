// Lead synthesis over 100,000 closed compensated contours: squares and
// rounded rectangles with G41 and G42, a start marker in front of each,
// some ramping out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "core/context/job_context.h"
#include "core/geometry/route_leads.h"
#include "core/model/path_table.h"

#include "core/context/headless_host.h"

namespace varnolith {
namespace {

PathRecord& Add(JobModel& model, std::int16_t kind, float x, float y) {
  PathRecord& record = model.PathTable[static_cast<std::size_t>(AppendPathRecord(model))];
  record.Kind = kind;
  record.X = x;
  record.Y = y;
  record.Face = 5;
  return record;
}

void AddLine(JobModel& model, float x0, float y0, float x1, float y1) {
  Add(model, -1, x0, y0);
  Add(model, 1, x1, y1);
}

// A quarter arc about (cx, cy) from angle `from`, counter-clockwise.
void AddArc(JobModel& model, float cx, float cy, float radius, float from) {
  const float to = from + 90;
  const float radPerDeg = model.RadPerDeg;
  PathRecord& first = Add(model, -3, cx + radius * std::cos(from * radPerDeg),
                          cy + radius * std::sin(from * radPerDeg));
  first.GeomA = cx;
  first.GeomB = cy;
  PathRecord& second =
      Add(model, 3, cx + radius * std::cos(to * radPerDeg), cy + radius * std::sin(to * radPerDeg));
  second.GeomA = from;
  second.GeomB = to;
  second.Mark = -1;
}

JobModel ContourTable(int routes) {
  JobModel model;
  model.Extent.MinX[5] = 0;
  model.Extent.MaxX[5] = 3000;
  model.Extent.MinY[5] = 0;
  model.Extent.MaxY[5] = 2000;
  model.PointTolerance = 3;
  model.LeadLength = 10;
  model.SynthesizeLeads = true;
  model.PathTable.reserve(static_cast<std::size_t>(routes) * 12 + 1);
  for (int route = 0; route < routes; ++route) {
    const auto x = static_cast<float>(20 + route % 97 * 29);
    const auto y = static_cast<float>(20 + route % 89 * 21);
    const int head = model.PathCount + 1;
    Add(model, -4, x, y).Mark = -8;
    Add(model, 4, x - 1, y);
    if (route % 2 == 0) {
      AddLine(model, x, y, x + 20, y);
      AddLine(model, x + 20, y, x + 20, y + 15);
      AddLine(model, x + 20, y + 15, x, y + 15);
      AddLine(model, x, y + 15, x, y);
    } else {
      AddLine(model, x + 2, y, x + 18, y);
      AddArc(model, x + 18, y + 2, 2, 270);
      AddLine(model, x + 20, y + 2, x + 20, y + 13);
      AddArc(model, x + 18, y + 13, 2, 0);
      AddLine(model, x + 18, y + 15, x + 2, y + 15);
      AddArc(model, x + 2, y + 13, 2, 90);
      AddLine(model, x, y + 13, x, y + 2);
      AddArc(model, x + 2, y + 2, 2, 180);
    }
    for (int n = head; n <= model.PathCount; ++n) {
      PathRecord& record = model.PathTable[static_cast<std::size_t>(n)];
      record.Compensation = route % 3 == 0 ? "G42 R6" : "G41 R6";
      record.RampRO = route % 5 == 0 ? 5.0f : 0.0f;
    }
  }
  return model;
}

void BM_LeadsForClosedContours(benchmark::State& state) {
  const JobModel original = ContourTable(static_cast<int>(state.range(0)));
  HeadlessHost host;
  JobContext job(host);
  JobModel model;
  for (auto _ : state) {
    state.PauseTiming();
    model = original;
    state.ResumeTiming();
    SynthesizeRouteLeads(job, model);
    benchmark::DoNotOptimize(model.PathCount);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LeadsForClosedContours)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
