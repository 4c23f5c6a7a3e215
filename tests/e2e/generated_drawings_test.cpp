// Seeded random panel drawings converted end to end: small lines, arcs and
// polylines with bulges and repeated vertices, crowded on routing layers
// with tools, leads and ramps, so that pieces chain across gaps, routes turn
// back on themselves and arcs come out smaller than their tools. Whatever
// the drawing, every arc of a program written starts and ends on one circle
// about its centre, and no coordinate strays far from the panel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

class RandomPanel {
 public:
  explicit RandomPanel(std::uint32_t seed) : random_(seed) {}

  std::string Dxf() {
    DrawingBuilder drawing;
    const float width = Pick<float>({30, 300, 600});
    const float height = Pick<float>({20, 400});
    drawing.Rectangle("BORDERZ18", 0, 0, width, height);
    if (Chance(0.3)) {
      drawing.Text("NOTES", 1, 1, "VARNOLITH INSTRUCTIONS");
      for (int note = 0; note < 2; ++note) {
        drawing.Text("NOTES", 1, 1,
                     Pick<std::string>(
                         {"ZRAMP=3", "RAMPOUT()=ON", "RAMPIN()=ON", "NOARCSUB", "LEADS=ON 5"}));
      }
    }
    // Each piece drawn in its own statement: the order of a call's
    // arguments is the compiler's.
    std::vector<std::string> layers;
    for (int layer = Uniform(1, 4); layer > 0; --layer) {
      std::string name = Pick<std::string>({"ROUTE", "ROUTE", "EXCAV"});
      name += std::to_string(layers.size() + 1) + "T";
      name += Pick<std::string>({"1", "2", "3", "4", "6", "7", "8", "9"});
      name += Pick<std::string>({"", "L", "R", "LL", "RR"});
      name += Pick<std::string>({"", "LD", "LD5", "RO", "RO3", "RI3", "ROLD"});
      layers.push_back(name);
    }
    for (int shape = Uniform(3, 12); shape > 0; --shape) {
      const auto last = static_cast<int>(layers.size()) - 1;
      const std::string& layer = layers[static_cast<std::size_t>(Uniform(0, last))];
      const float x = Real(5, width - 5), y = Real(5, height - 5);
      const float size = Pick<float>({1, 2, 3, 5, 10});
      const double kind = Real(0, 1);
      if (kind < 0.25) {
        const float toX = Round(x + Real(-size, size)), toY = Round(y + Real(-size, size));
        drawing.Line(layer, x, y, toX, toY);
      } else if (kind < 0.45) {
        const float start = Pick<float>({0, 90, 180, 270, Real(0, 360)});
        const float sweep = Pick<float>({45, 90, 180, 270, Real(10, 350)});
        drawing.Arc(layer, x, y, Real(0.5f, size), start, std::fmod(start + sweep, 360.0f));
      } else {
        Polyline(drawing, layer, x, y, size, kind < 0.7);
      }
    }
    return drawing.Dxf();
  }

 private:
  // Two to five vertices about (x, y); now and then the third repeats the
  // first, so the route turns back on itself.
  void Polyline(DrawingBuilder& drawing, const std::string& layer, float x, float y, float size,
                bool heavy) {
    const int count = Uniform(2, 5);
    const bool closed = Chance(0.5);
    std::vector<Vertex> vertices;
    for (int i = 0; i < count; ++i) {
      vertices.push_back({Round(x + Real(-size, size)), Round(y + Real(-size, size)),
                          Pick<float>({0, 0, 0, 0.3f, -0.4f, 1, -1, 0.2f, -0.84f})});
    }
    if (count >= 3 && Chance(0.3)) {
      vertices[2].x = vertices[0].x;
      vertices[2].y = vertices[0].y;
    }
    if (heavy) {
      drawing.Group(0, "POLYLINE").Group(8, layer).Group(66, "1").Group(70, closed ? "1" : "0");
      for (const Vertex& v : vertices) {
        drawing.Group(0, "VERTEX").Group(8, layer).Number(10, v.x).Number(20, v.y);
        if (v.bulge != 0) drawing.Number(42, v.bulge);
      }
      drawing.Group(0, "SEQEND").Group(8, layer);
      return;
    }
    drawing.Group(0, "LWPOLYLINE").Group(8, layer);
    drawing.Group(90, std::to_string(count)).Group(70, closed ? "1" : "0");
    for (const Vertex& v : vertices) {
      drawing.Number(10, v.x).Number(20, v.y);
      if (v.bulge != 0) drawing.Number(42, v.bulge);
    }
  }

  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[Uniform(0, static_cast<int>(values.size()) - 1)];
  }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  float Real(float low, float high) {
    return Round(std::uniform_real_distribution<float>(low, high)(random_));
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  // Four decimals, as drawings carry them.
  static float Round(float value) { return std::round(value * 1e4f) / 1e4f; }

  std::mt19937 random_;
};

Settings GeneratedDrawingSettings() {
  Settings settings = TestSettings();  // three decimals, 10 mm leads
  settings.FlgLL = 1;
  for (const auto& [tool, diameter] : std::array<std::pair<std::size_t, const char*>, 6>{
           {{1, "6"}, {2, "4"}, {3, "10"}, {4, "8"}, {6, "12"}, {7, "3"}}}) {
    settings.TD[tool] = diameter;
  }
  return settings;
}

// The number after " <letter>" in a program line; 0 without one.
double Word(std::string_view line, char letter) {
  const char word[] = {' ', letter, '\0'};
  const std::size_t at = line.find(word);
  return at == std::string_view::npos ? 0 : std::strtod(line.data() + at + 2, nullptr);
}

// Checks every arc of a program: its start (where the line before it ended)
// and its end lie at one distance from its centre, within four units of
// the last decimal (two from the drawing's numbers as route output reads
// them, two from its own). Checks every point against the panel.
void CheckProgram(const std::string& program, std::uint32_t seed) {
  const std::string text = ProgramLines(program);
  const bool inches = text.starts_with("G70");
  const double tolerance = inches ? 4e-4 : 4e-3;
  // Shapes reach past the border by up to 5 units; leads and tool offsets
  // add a few more.
  constexpr double margin = 50;
  const double width = Word(text.substr(0, text.find('\n')), 'X');
  const double height = Word(text.substr(0, text.find('\n')), 'Y');
  double x = 0, y = 0;
  std::size_t at = text.find('\n') + 1;
  for (int number = 2; at < text.size(); ++number) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    const bool arc = line.starts_with("G2 ") || line.starts_with("G3 ");
    if (!arc && !line.starts_with("G1 ") && !line.starts_with("G88 ")) continue;
    const double toX = Word(line, 'X'), toY = Word(line, 'Y');
    if (arc) {
      const double i = Word(line, 'I'), j = Word(line, 'J');
      const double startRadius = std::hypot(i, j);
      const double endRadius = std::hypot(toX - x - i, toY - y - j);
      EXPECT_NEAR(startRadius, endRadius, tolerance)
          << "seed " << seed << ", line " << number << ": " << line << "\n"
          << text;
    }
    EXPECT_TRUE(toX > -margin && toX < width + margin && toY > -margin && toY < height + margin)
        << "seed " << seed << ", line " << number << ": " << line;
    x = toX;
    y = toY;
  }
}

TEST(GeneratedDrawings, EveryArcStartsAndEndsOnOneCircle) {
  const ConversionDirectory dir;
  int written = 0;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::filesystem::remove(dir.Path() / "out" / "part");
    const ConversionResult result =
        ConvertDrawingText(dir, RandomPanel(seed).Dxf(), GeneratedDrawingSettings());
    if (result.aborted) continue;  // a route the tool cannot cut, say
    ASSERT_FALSE(result.program.empty()) << "seed " << seed << "\n" << result.report;
    CheckProgram(result.program, seed);
    ++written;
  }
  EXPECT_GT(written, 100);  // most drawings are cut
}

}  // namespace
}  // namespace varnolith
