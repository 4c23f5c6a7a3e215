// Motion lines kept as the texts the program would give them where no route
// takes them, for comparing whole lists of motion lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/output/coordinate_format.h"
#include "core/output/motion_lines.h"

namespace varnolith {

class MotionLineTexts final : public MotionLineSink {
 public:
  explicit MotionLineTexts(const CoordinateFormat& format) : format_(format) {}

  void RouteStart(std::string_view words, float x, float y) override {
    Lines.push_back(MotionLineText(MoveKind::RouteStart, words, x, y, 0, 0, format_));
  }
  void Line(float feed, float x, float y) override {
    Lines.push_back(MotionLineText(MoveKind::Line, FeedWord(feed), x, y, 0, 0, format_));
  }
  void Arc(bool clockwise, float x, float y, float i, float j) override {
    Lines.push_back(
        MotionLineText(clockwise ? MoveKind::ClockwiseArc : MoveKind::CounterClockwiseArc, {}, x, y,
                       i, j, format_));
  }

  std::vector<std::string> Lines;

 private:
  CoordinateFormat format_;
};

}  // namespace varnolith
