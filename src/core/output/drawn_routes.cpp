#include "core/output/drawn_routes.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/context/headless_host.h"
#include "core/interpret/part_border.h"
#include "core/output/motion_lines.h"

namespace varnolith {
DrawnRoutes DrawnRoutesOf(JobModel model, const CoordinateFormat& format) {
  MirrorForOriginCorner(model);
  std::vector<ProgramLine> lines;
  // The program's own pass over the same records shows their messages.
  HeadlessHost quiet;
  TranslatePathRecords(model, format, quiet, lines);

  std::vector<ProgramMove> drawn;
  std::vector<bool> cutOnRight;
  std::size_t start = 0;  // the current route's start in `drawn`
  int route = 0;
  PointXY at;
  for (const ProgramLine& line : lines) {
    const PointXY to{line.X, line.Y};
    if (line.MoveCode == RouteStartCode) {
      if (start < drawn.size() && drawn.size() == start + 1) {
        drawn.pop_back();
        cutOnRight.pop_back();
      }
      cutOnRight.push_back(line.Text.find("G42") != std::string::npos);
      start = drawn.size();
      ProgramMove& move = drawn.emplace_back();
      move.Kind = ProgramMoveKind::RouteStart;
      move.Route = ++route;
      move.From = move.To = at = to;
      continue;
    }
    if (line.MoveCode < 1 || line.MoveCode > 3 || drawn.empty()) continue;
    ProgramMove& move = drawn.emplace_back();
    move.Kind = line.MoveCode == 1   ? ProgramMoveKind::Straight
                : line.MoveCode == 2 ? ProgramMoveKind::Clockwise
                                     : ProgramMoveKind::CounterClockwise;
    move.Route = route;
    move.From = at;
    move.To = to;
    if (line.MoveCode != 1) move.Centre = {at.X + line.I, at.Y + line.J};
    at = to;
  }
  if (start < drawn.size() && drawn.size() == start + 1) {
    drawn.pop_back();
    cutOnRight.pop_back();
  }
  // Routes without moves are gone: number the rest as the program does.
  route = 0;
  for (ProgramMove& move : drawn) {
    if (move.Kind == ProgramMoveKind::RouteStart) ++route;
    move.Route = route;
  }
  return {std::move(drawn), std::move(cutOnRight)};
}

}  // namespace varnolith
