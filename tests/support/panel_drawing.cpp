#include "support/panel_drawing.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace varnolith {
namespace {

constexpr double kCell = 80.0;  // millimetres per grid cell
constexpr double kMargin = 20.0;
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

// Layer codes as a shop writes them: sequence, feeds, tool, depth or
// diameter, and the compensation side.
constexpr std::string_view kRectangleLayer = "ROUTE1F3000T3D18L";
constexpr std::string_view kCircleLayer = "ROUTE2F2500T5Z12R";
constexpr std::string_view kPolylineLayer = "ROUTE3FA1500F4000T1Z6L";
constexpr std::string_view kLwPolylineLayer = "ROUTE4F3500T2D10R";

// Entities per shape, in the order the shapes repeat.
constexpr long kRectangleEntities = 4;
constexpr long kCircleEntities = 2;
constexpr long kPolylineEntities = 6;  // POLYLINE, four VERTEX, SEQEND
constexpr long kLwPolylineEntities = 1;
constexpr long kCycleEntities =
    kRectangleEntities + kCircleEntities + kPolylineEntities + kLwPolylineEntities;
constexpr long kShapesPerCycle = 4;
constexpr long kFixedEntities = 6;  // border lines and the two notes

class DxfWriter {
 public:
  explicit DxfWriter(const std::function<void(std::string_view)>& sink) : sink_(sink) {
    text_.reserve(kFlushAt + 4096);
  }
  ~DxfWriter() { Flush(); }
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  DxfWriter& Group(int code, std::string_view value) {
    // Codes right-aligned in three places, as CAD programs write them.
    char codeLine[] = "   \n";
    for (int place = 2; place >= 0 && (code > 0 || place == 2); --place, code /= 10) {
      codeLine[place] = static_cast<char>('0' + code % 10);
    }
    text_ += codeLine;
    text_ += value;
    text_.push_back('\n');
    if (text_.size() >= kFlushAt) Flush();
    return *this;
  }
  // Millimetres to three decimals in their shortest form.
  DxfWriter& Number(int code, double value) {
    char buffer[32];
    const double rounded = std::round(value * 1000.0) / 1000.0;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded).ptr;
    return Group(code, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  }
  DxfWriter& Line(std::string_view layer, double x1, double y1, double x2, double y2) {
    return Group(0, "LINE").Group(8, layer).Number(10, x1).Number(20, y1).Number(11, x2).Number(21,
                                                                                                y2);
  }
  void Flush() {
    if (text_.empty()) return;
    sink_(text_);
    text_.clear();
  }

 private:
  const std::function<void(std::string_view)>& sink_;
  std::string text_;
};

// Shape k's cell: its lower left corner and a size that varies a little.
struct Cell {
  double x, y, w, h;
};
Cell CellOf(long k, long columns) {
  const double x = kMargin + static_cast<double>(k % columns) * kCell;
  const double y = kMargin + static_cast<double>(k / columns) * kCell;
  const double w = 40.0 + static_cast<double>(k % 7) * 3.5;
  const double h = 30.0 + static_cast<double>(k % 5) * 4.25;
  return {x + 5.0, y + 5.0, w, h};
}

void Rectangle(DxfWriter& out, const Cell& c) {
  const double x1 = c.x + c.w, y1 = c.y + c.h;
  out.Line(kRectangleLayer, c.x, c.y, x1, c.y)
      .Line(kRectangleLayer, x1, c.y, x1, y1)
      .Line(kRectangleLayer, x1, y1, c.x, y1)
      .Line(kRectangleLayer, c.x, y1, c.x, c.y);
}

void Circle(DxfWriter& out, const Cell& c) {
  const double r = std::min(c.w, c.h) / 2;
  for (const auto& [from, to] : {std::pair{0.0, 180.0}, std::pair{180.0, 360.0}}) {
    out.Group(0, "ARC").Group(8, kCircleLayer).Number(10, c.x + r).Number(20, c.y + r);
    out.Number(40, r).Number(50, from).Number(51, to);
  }
}

// A slot with round ends: two straight sides joined by half circles
// (bulge 1), closed.
struct SlotVertex {
  double x, y, bulge;
};
std::array<SlotVertex, 4> Slot(const Cell& c) {
  const double r = c.h / 4;
  const double y0 = c.y + r, y1 = c.y + 3 * r;
  return {
      {{c.x + r, y0, 0.0}, {c.x + c.w - r, y0, 1.0}, {c.x + c.w - r, y1, 0.0}, {c.x + r, y1, 1.0}}};
}

void Polyline(DxfWriter& out, const Cell& c) {
  out.Group(0, "POLYLINE").Group(8, kPolylineLayer).Group(66, "1").Group(70, "1");
  for (const SlotVertex& v : Slot(c)) {
    out.Group(0, "VERTEX").Group(8, kPolylineLayer).Number(10, v.x).Number(20, v.y);
    if (v.bulge != 0) out.Number(42, v.bulge);
  }
  out.Group(0, "SEQEND").Group(8, kPolylineLayer);
}

void LwPolyline(DxfWriter& out, const Cell& c) {
  // With the subclass markers CAD programs write, which strict readers ask for.
  out.Group(0, "LWPOLYLINE").Group(100, "AcDbEntity").Group(8, kLwPolylineLayer);
  out.Group(100, "AcDbPolyline").Group(90, "4").Group(70, "1");
  for (const SlotVertex& v : Slot(c)) {
    out.Number(10, v.x).Number(20, v.y);
    if (v.bulge != 0) out.Number(42, v.bulge);
  }
}

}  // namespace

void WritePanelDrawing(long entities, const std::function<void(std::string_view)>& sink) {
  const long shapeEntities = std::max(0L, entities - kFixedEntities);
  const long cycles = shapeEntities / kCycleEntities;
  const long remainder = shapeEntities % kCycleEntities;  // written as single lines
  const long cells = cycles * kShapesPerCycle + remainder;
  const long columns = std::max(1L, static_cast<long>(std::ceil(std::sqrt(cells))));
  const long rows = std::max(1L, (cells + columns - 1) / columns);
  const double width = 2 * kMargin + static_cast<double>(columns) * kCell;
  const double height = 2 * kMargin + static_cast<double>(rows) * kCell;

  DxfWriter out(sink);
  out.Group(0, "SECTION").Group(2, "HEADER").Group(9, "$ACADVER").Group(1, "AC1009");
  out.Group(0, "ENDSEC").Group(0, "SECTION").Group(2, "ENTITIES");
  out.Line("BORDER", 0, 0, width, 0)
      .Line("BORDER", width, 0, width, height)
      .Line("BORDER", width, height, 0, height)
      .Line("BORDER", 0, height, 0, 0);
  out.Group(0, "TEXT").Group(8, "NOTES").Number(10, 0).Number(20, -10).Number(40, 2.5);
  out.Group(1, "VARNOLITH INSTRUCTIONS");
  out.Group(0, "TEXT").Group(8, "NOTES").Number(10, 0).Number(20, -15).Number(40, 2.5);
  out.Group(1, "DESCR=GENERATED PANEL");

  long k = 0;
  for (long cycle = 0; cycle < cycles; ++cycle) {
    Rectangle(out, CellOf(k++, columns));
    Circle(out, CellOf(k++, columns));
    Polyline(out, CellOf(k++, columns));
    LwPolyline(out, CellOf(k++, columns));
  }
  for (long i = 0; i < remainder; ++i) {
    const Cell c = CellOf(k++, columns);
    out.Line(kRectangleLayer, c.x, c.y, c.x + c.w, c.y + c.h);
  }
  out.Group(0, "ENDSEC").Group(0, "EOF");
}

std::string PanelDrawingText(long entities) {
  std::string text;
  WritePanelDrawing(entities, [&text](std::string_view piece) { text += piece; });
  return text;
}

std::int64_t WritePanelDrawingFile(const std::string& path, long entities) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                             std::fclose);
  if (!file) return -1;
  std::int64_t size = 0;
  bool failed = false;
  WritePanelDrawing(entities, [&](std::string_view piece) {
    failed = failed || std::fwrite(piece.data(), 1, piece.size(), file.get()) != piece.size();
    size += static_cast<std::int64_t>(piece.size());
  });
  if (std::fflush(file.get()) != 0) failed = true;
  return failed ? -1 : size;
}

const std::string& PanelDrawingPath(long entities) {
  struct Files {
    std::map<long, std::string> paths;
    ~Files() {
      for (const auto& [size, path] : paths) std::filesystem::remove(path);
    }
  };
  static Files files;
  auto [it, added] = files.paths.try_emplace(entities);
  if (added) {
    it->second =
        (std::filesystem::temp_directory_path() /
         ("varnolith_panel_" + std::to_string(getpid()) + "_" + std::to_string(entities) + ".dxf"))
            .string();
    if (WritePanelDrawingFile(it->second, entities) < 0) {
      throw std::runtime_error("cannot write " + it->second);
    }
  }
  return it->second;
}

}  // namespace varnolith
