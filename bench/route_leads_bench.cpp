// Lead synthesis over 100,000 closed compensated contours: squares and
// rounded rectangles with G41 and G42, a start marker in front of each,
// some ramping out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "core/context/job_context.h"
#include "core/geometry/route_leads.h"
#include "core/model/angle_arc.h"
#include "core/model/path_table.h"

#include "core/context/headless_host.h"
#include "support/path_records.h"

namespace varnolith {
namespace {

PathRecord& Add(JobModel& model, PathRecord record) {
  record.Face = 5;
  return model.PathTable[model.PathTable.Append(record)];
}

void AddLine(JobModel& model, float x0, float y0, float x1, float y1) {
  Add(model, SegmentStart(SegmentKind::Line, x0, y0));
  Add(model, Continuation(SegmentKind::Line, x1, y1));
}

// A quarter arc about (cx, cy) from angle `from`, counter-clockwise.
void AddArc(JobModel& model, float cx, float cy, float radius, float from) {
  const float to = from + 90;
  PathRecord& first =
      Add(model, SegmentStart(SegmentKind::Arc, cx + radius * std::cos(from * RadPerDeg),
                              cy + radius * std::sin(from * RadPerDeg)));
  first.GeomA = cx;
  first.GeomB = cy;
  PathRecord& second =
      Add(model, Continuation(SegmentKind::Arc, cx + radius * std::cos(to * RadPerDeg),
                              cy + radius * std::sin(to * RadPerDeg)));
  second.GeomA = from;
  second.GeomB = to;
  SetArcDirection(second, true);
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
  model.PathTable.Reserve(routes * 12);
  for (int route = 0; route < routes; ++route) {
    const auto x = static_cast<float>(20 + route % 97 * 29);
    const auto y = static_cast<float>(20 + route % 89 * 21);
    const int head = model.PathTable.Count() + 1;
    Add(model, RouteStart(SegmentKind::Marker, x, y));
    Add(model, Continuation(SegmentKind::Marker, x - 1, y));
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
    for (PathRecord& record : model.PathTable.Records(head, model.PathTable.Count())) {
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
    benchmark::DoNotOptimize(model.PathTable.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LeadsForClosedContours)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith
