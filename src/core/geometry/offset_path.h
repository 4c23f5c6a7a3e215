// The path of the tool's centre for one route: every move shifted sideways
// by the tool offset, consecutive shifted moves joined at their intersection
// where the route turns towards the offset side, and an arc about the
// route's own corner point added where it turns away from it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/number_texts.h"
#include "core/context/job_host.h"
#include "core/model/angle_arc.h"

namespace varnolith {

// Centre coordinates of an arc given by its radius only.
inline constexpr double RadiusOnlyCentre = -9999;

struct SegmentRecord {    // one element of a route
  std::int16_t Code = 0;  // 88 route start, 1 straight, 2 clockwise arc, 3 counter-clockwise
  double Offset = 0;      // the route's signed tool offset; negative: tool left of travel
  double X = 0, Y = 0;    // end point; for 88 the route's start point
  double CentreX = 0;     // arc centre, or RadiusOnlyCentre; 0 for other codes
  double CentreY = 0;
  double Radius = 0;  // signed arc radius; 0 for other codes
  bool operator==(const SegmentRecord&) const = default;
};

struct RouteLine {        // one line of the tool path
  std::int16_t Code = 0;  // 88 route start, 1 straight, 2 clockwise arc, 3 counter-clockwise
  double X = 0, Y = 0;    // end point (start point for 88)
  double CentreX = 0;     // arcs: the centre; 0 otherwise
  double CentreY = 0;
};

// The arc cosines and arc sines met so far, each worked out once, and the
// sides of the turns: the routes of a drawing run and turn through a few
// directions over and over. Shared by the routes of one program.
class KnownAngles {
 public:
  KnownAngles() { sides_.fill(kUnknown); }
  // ArcCosRadians(x) and ArcSinRadians(x).
  double ArcCos(double x) { return arcCos_.Of(x); }
  double ArcSin(double x) { return arcSin_.Of(x); }
  // The sign of the turn's sine rounded to three decimals: -1, 0 or +1.
  int TurnSide(double wholeDegrees);

 private:
  static constexpr int kMostDegrees = 720;  // turns between directions of at most two rounds
  static constexpr std::int8_t kUnknown = 2;
  struct ArcCosOf {
    double operator()(double x) const { return ArcCosRadians(x); }
  };
  struct ArcSinOf {
    double operator()(double x) const { return ArcSinRadians(x); }
  };
  // A drawing's arcs and corners give a few dozen of these.
  NumberTexts<double, ArcCosOf, 8> arcCos_{ArcCosOf{}};
  NumberTexts<double, ArcSinOf, 8> arcSin_{ArcSinOf{}};
  std::array<std::int8_t, 2 * kMostDegrees + 1> sides_;
};

// True when the turn from direction q to direction r (radians, counter-
// clockwise from +Y) is an outside corner for the offset o: a right turn for
// o < 0, a left turn for o > 0; turns under half a degree never are. A turn
// back within a degree of a full reversal always is (the tool goes round the
// turning point); another near reversal only when o · (Larger(codes) - 2.5)
// is negative. With o = 0 no corner is outside.
bool CornerTest(double o, double q, double r, int previousCode, int currentCode,
                KnownAngles& angles);

// A route its tool cannot cut: the job ends, naming the place.
struct UncuttableRoute {
  enum class Kind : std::uint8_t {
    None,
    InsideCorner,  // the tool cannot reach into a corner: At is the corner point
    Arc,           // every move is an arc smaller than the tool: At is the first one's centre
  };
  Kind What = Kind::None;
  PointXY At;
};

// Appends the tool path of one route to `path`: segments[0] is the route
// start (code 88) with the offset, the records after it the moves. A route
// without moves writes nothing; with offset 0 it is written on its own
// points. An arc whose chord is longer than its diameter shows the message
// of ArcCentreAndAngles through `host` and is centred on its chord.
//
// Every arc written starts and ends on its circle: where a join or the
// arc's own end lies off it by more than RoundingSteps `step`s (the
// distance between neighbouring coordinates of the program), a straight
// move bridges the gap. An arc the offset shrinks below half a step or turns inside out is
// never written. Nothing is written for a route its tool cannot cut.
UncuttableRoute OffsetRoutePath(std::span<const SegmentRecord> segments, double step, JobHost& host,
                                std::vector<RouteLine>& path, KnownAngles& angles);

}  // namespace varnolith
