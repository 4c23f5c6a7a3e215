#include "core/output/drawn_routes.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/context/headless_host.h"
#include "core/interpret/part_border.h"
#include "core/output/motion_lines.h"

namespace varnolith {
namespace {

// Gathers the motion lines of the drawn routes as moves; a route start
// that no move follows is dropped, as the program drops it.
class DrawnMoves final : public MotionLineSink {
 public:
  void RouteStart(std::string_view words, float x, float y) override {
    DropEmptyRoute();
    cutOnRight.push_back(words.find("G42") != std::string_view::npos);
    start_ = drawn.size();
    ProgramMove& move = drawn.emplace_back();
    move.Kind = ProgramMoveKind::RouteStart;
    move.Route = ++route_;
    move.From = move.To = at_ = {x, y};
  }
  void Line(float /*feed*/, float x, float y) override { Add(ProgramMoveKind::Straight, {x, y}); }
  void Arc(bool clockwise, float x, float y, float i, float j) override {
    const PointXY from = at_;
    ProgramMove* move =
        Add(clockwise ? ProgramMoveKind::Clockwise : ProgramMoveKind::CounterClockwise, {x, y});
    if (move != nullptr) move->Centre = {from.X + i, from.Y + j};
  }
  void DropEmptyRoute() {
    if (start_ < drawn.size() && drawn.size() == start_ + 1) {
      drawn.pop_back();
      cutOnRight.pop_back();
    }
  }

  std::vector<ProgramMove> drawn;
  std::vector<bool> cutOnRight;

 private:
  ProgramMove* Add(ProgramMoveKind kind, PointXY to) {
    if (drawn.empty()) return nullptr;
    ProgramMove& move = drawn.emplace_back();
    move.Kind = kind;
    move.Route = route_;
    move.From = at_;
    move.To = at_ = to;
    return &move;
  }

  std::size_t start_ = 0;  // the current route's start in `drawn`
  int route_ = 0;
  PointXY at_;
};

}  // namespace

DrawnRoutes DrawnRoutesOf(JobModel model, const CoordinateFormat& format) {
  MirrorForOriginCorner(model);
  DrawnMoves lines;
  // The program's own pass over the same records shows their messages.
  HeadlessHost quiet;
  TranslatePathRecords(model, format, quiet, lines);
  lines.DropEmptyRoute();
  std::vector<ProgramMove>& drawn = lines.drawn;
  std::vector<bool>& cutOnRight = lines.cutOnRight;
  // Routes without moves are gone: number the rest as the program does.
  int route = 0;
  for (ProgramMove& move : drawn) {
    if (move.Kind == ProgramMoveKind::RouteStart) ++route;
    move.Route = route;
  }
  return {std::move(drawn), std::move(cutOnRight)};
}

}  // namespace varnolith
