#include "core/output/program_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "core/base/number_text.h"

namespace varnolith {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Bounds of what is drawn, in program units.
struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
};

// The arc's extreme points on each axis that it passes through.
void AddArc(Bounds& bounds, const ProgramMove& move) {
  const double r = ArcRadius(move);
  const double a0 = std::atan2(move.From.Y - move.Centre.Y, move.From.X - move.Centre.X);
  const double sweep = ArcSweep(move);
  const double direction = move.Kind == ProgramMoveKind::Clockwise ? -1 : 1;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double axis = quarter * std::numbers::pi / 2;
    double turned = std::fmod(direction * (axis - a0), kTwoPi);
    if (turned < 0) turned += kTwoPi;
    if (turned <= sweep) {
      bounds.Add(move.Centre.X + r * std::cos(axis), move.Centre.Y + r * std::sin(axis));
    }
  }
}

// SVG text: numbers with at most four decimals, Y turned to point down the
// page so that the picture shows Y up.
class SvgText {
 public:
  SvgText& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  SvgText& operator<<(double number) {
    std::array<char, 48> text{};
    double rounded = std::round(number * 1e4) / 1e4;
    if (rounded == 0) rounded = 0;  // no "-0"
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::fixed, 4);
    std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    if (ec != std::errc()) written = "0";
    while (written.find('.') != std::string_view::npos &&
           (written.back() == '0' || written.back() == '.')) {
      const bool point = written.back() == '.';
      written.remove_suffix(1);
      if (point) break;
    }
    out_ += written;
    return *this;
  }
  SvgText& Point(PointXY point) { return *this << point.X << ',' << -point.Y; }
  SvgText& operator<<(char c) {
    out_.push_back(c);
    return *this;
  }
  // Drawing texts in XML: markup characters escaped; control characters and
  // bytes outside ASCII, which need not be valid UTF-8, become blanks.
  SvgText& Escaped(std::string_view text) {
    for (const char c : text) {
      if (c == '&') {
        out_ += "&amp;";
      } else if (c == '<') {
        out_ += "&lt;";
      } else if (c == '>') {
        out_ += "&gt;";
      } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
        out_ += ' ';
      } else {
        out_ += c;
      }
    }
    return *this;
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Path data of moves `start` to `end` (one past the last) from where the
// first begins; a route start only says where that is.
void MovesPath(SvgText& svg, const std::vector<ProgramMove>& moves, std::size_t start,
               std::size_t end) {
  svg << 'M';
  svg.Point(moves[start].Kind == ProgramMoveKind::RouteStart ? moves[start].To : moves[start].From);
  for (std::size_t i = start; i < end; ++i) {
    const ProgramMove& move = moves[i];
    if (move.Kind == ProgramMoveKind::RouteStart) continue;
    if (move.Kind == ProgramMoveKind::Straight) {
      svg << " L";
      svg.Point(move.To);
      continue;
    }
    const double r = ArcRadius(move);
    const double sweep = ArcSweep(move);
    // On the page a clockwise arc stays clockwise, which is SVG's sweep 1.
    const char sweepFlag = move.Kind == ProgramMoveKind::Clockwise ? '1' : '0';
    if (sweep >= kTwoPi) {
      // A whole circle: two halves through the point opposite the start.
      const PointXY opposite{2 * move.Centre.X - move.From.X, 2 * move.Centre.Y - move.From.Y};
      svg << " A" << r << ',' << r << " 0 0 " << sweepFlag << ' ';
      svg.Point(opposite);
      svg << " A" << r << ',' << r << " 0 0 " << sweepFlag << ' ';
      svg.Point(move.To);
      continue;
    }
    svg << " A" << r << ',' << r << " 0 " << (sweep > std::numbers::pi ? '1' : '0') << ' '
        << sweepFlag << ' ';
    svg.Point(move.To);
  }
}

// Each route's moves from its start, with the moves of `moves` as routes.
template <typename Each>
void ForEachRoute(const std::vector<ProgramMove>& moves, Each each) {
  std::size_t start = 0;
  while (start < moves.size()) {
    std::size_t end = start + 1;
    while (end < moves.size() && moves[end].Kind != ProgramMoveKind::RouteStart) ++end;
    each(start, end);
    start = end;
  }
}

// The runs of a route's moves that are leads (`lead`) or not, each as one
// path; the route start goes with the run after it.
void RoutePaths(SvgText& svg, const std::vector<ProgramMove>& moves, std::size_t start,
                std::size_t end, const std::vector<bool>& leads, bool lead) {
  auto isLead = [&](std::size_t i) { return i < leads.size() && leads[i]; };
  std::size_t from = start;
  while (from < end) {
    const bool kind = isLead(from == start && from + 1 < end ? from + 1 : from);
    std::size_t to = from + 1;
    while (to < end && isLead(to) == kind) ++to;
    if (kind == lead) {
      svg << "<path d=\"";
      MovesPath(svg, moves, from, to);
      svg << "\"/>\n";
    }
    from = to;
  }
}

}  // namespace

PlotToolDiameters ReadPlotToolDiameters(const Settings& settings, bool inches) {
  PlotToolDiameters diameters{};
  for (std::size_t tool = 1; tool < diameters.size(); ++tool) {
    const double diameter = ParseDrawingNumber(settings.TD[tool]);
    if (std::isfinite(diameter) && diameter > 0)
      diameters[tool] = inches ? diameter / 25.4 : diameter;
  }
  return diameters;
}

std::string PlotProgramSvg(const ReadProgramResult& program, const PlotToolDiameters& diameters,
                           const DrawnRoutes* drawn, const ProgramCheck* check) {
  const std::vector<ProgramMove>& moves = program.Moves;
  static const std::vector<bool> kNoLeads;
  const std::vector<bool>& leads = check ? check->Lead : kNoLeads;
  const ProgramSize& size = program.Size;

  // Each route: its first move, one past its last, and its cut width.
  struct Route {
    std::size_t start, end;
    double width;
  };
  std::vector<Route> routes;
  Bounds bounds;
  bounds.Add(size.Width, size.Height);
  double widest = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const ProgramMove& move = moves[i];
    if (move.Kind == ProgramMoveKind::RouteStart) {
      const double width = ToolDiameter(diameters, move.Tool);
      widest = std::max(widest, width);
      routes.push_back({i, i + 1, width});
    } else {
      routes.back().end = i + 1;
    }
    bounds.Add(move.To.X, move.To.Y);
    if (move.Kind == ProgramMoveKind::Clockwise || move.Kind == ProgramMoveKind::CounterClockwise) {
      AddArc(bounds, move);
    }
  }
  const double span = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
  const double margin = span * 0.04 + widest / 2;
  const double left = bounds.minX - margin;
  const double top = -(bounds.maxY + margin);
  const double width = bounds.maxX - bounds.minX + 2 * margin;
  const double height = bounds.maxY - bounds.minY + 2 * margin;
  // A thin line: about one pixel of a picture 800 pixels across.
  const double thin = span / 800;
  const std::string_view unit = size.Inches ? "in" : "mm";

  SvgText svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << unit << "\" height=\""
      << height << unit << "\" viewBox=\"" << left << ' ' << top << ' ' << width << ' ' << height
      << "\">\n<title>";
  svg.Escaped(program.Header);
  svg << "</title>\n<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" "
         "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto\"><path d=\"M0,1 L10,5 L0,9 z\" "
         "fill=\"#c0392b\"/></marker></defs>\n";
  // The part with its origin corner, where X and Y of the program are 0.
  svg << "<rect x=\"0\" y=\"" << -size.Height << "\" width=\"" << size.Width << "\" height=\""
      << size.Height << "\" fill=\"#f7f4ee\" stroke=\"#000\" stroke-width=\"" << thin * 2
      << "\"/>\n";
  svg << "<g stroke=\"#1e8449\" stroke-width=\"" << thin * 3 << "\"><path d=\"M0,0 L" << span / 20
      << ",0 M0,0 L0," << -span / 20 << "\"/><circle r=\"" << thin * 5
      << "\" fill=\"#1e8449\"/></g>\n";

  if (drawn && !drawn->Moves.empty()) {
    // The routes as drawn, under the cut.
    svg << "<g fill=\"none\" stroke=\"#8c8c8c\" stroke-width=\"" << thin << "\">\n";
    ForEachRoute(drawn->Moves, [&](std::size_t start, std::size_t end) {
      svg << "<path d=\"";
      MovesPath(svg, drawn->Moves, start, end);
      svg << "\"/>\n";
    });
    svg << "</g>\n";
  }
  svg << "<g fill=\"none\" stroke=\"#2e75d6\" stroke-opacity=\"0.3\" stroke-linecap=\"round\" "
         "stroke-linejoin=\"round\">\n";
  for (const Route& route : routes) {
    if (route.width <= 0) continue;
    svg << "<path stroke-width=\"" << route.width << "\" d=\"";
    MovesPath(svg, moves, route.start, route.end);
    svg << "\"/>\n";
  }
  svg << "</g>\n<g stroke=\"#7f7f7f\" stroke-width=\"" << thin << "\" stroke-dasharray=\""
      << thin * 6 << ',' << thin * 4 << "\">\n";
  for (std::size_t r = 1; r < routes.size(); ++r) {
    const ProgramMove& start = moves[routes[r].start];
    svg << "<path d=\"M";
    svg.Point(start.From);
    svg << " L";
    svg.Point(start.To);
    svg << "\"/>\n";
  }
  svg << "</g>\n<g fill=\"none\" stroke=\"#c0392b\" stroke-width=\"" << thin
      << "\" marker-mid=\"url(#arrow)\" marker-end=\"url(#arrow)\">\n";
  for (const Route& route : routes) RoutePaths(svg, moves, route.start, route.end, leads, false);
  if (std::find(leads.begin(), leads.end(), true) != leads.end()) {
    // Wider than the path and without arrows, which would grow with it.
    svg << "</g>\n<g fill=\"none\" stroke=\"#e08a00\" stroke-width=\"" << thin * 2.5
        << "\" stroke-linecap=\"round\">\n";
    for (const Route& route : routes) RoutePaths(svg, moves, route.start, route.end, leads, true);
  }
  if (check && !check->Gouges.empty()) {
    // Each gouge: the tool where it reaches deepest, and how deep.
    svg << "</g>\n<g fill=\"none\" stroke=\"#e00000\" stroke-width=\"" << thin * 2 << "\">\n";
    for (const Gouge& gouge : check->Gouges) {
      const double radius =
          ToolDiameter(diameters,
                       moves[routes[static_cast<std::size_t>(gouge.Route - 1)].start].Tool) /
          2;
      svg << "<circle cx=\"" << gouge.At.X << "\" cy=\"" << -gouge.At.Y << "\" r=\""
          << std::max(radius, thin * 4) << "\"/>\n";
    }
    svg << "</g>\n<g font-family=\"sans-serif\" font-size=\"" << thin * 14
        << "\" fill=\"#e00000\">\n";
    for (const Gouge& gouge : check->Gouges) {
      svg << "<text x=\"" << gouge.At.X + thin * 4 << "\" y=\"" << -gouge.At.Y + thin * 18 << "\">"
          << gouge.Depth << "</text>\n";
    }
  }
  svg << "</g>\n<g font-family=\"sans-serif\" font-size=\"" << thin * 14 << "\" fill=\"#000\">\n";
  for (const Route& route : routes) {
    const PointXY at = moves[route.start].To;
    svg << "<text x=\"" << at.X + thin * 4 << "\" y=\"" << -at.Y - thin * 4 << "\">"
        << static_cast<double>(moves[route.start].Route) << "</text>\n";
  }
  svg << "</g>\n</svg>\n";
  return svg.Take();
}

}  // namespace varnolith
