// Writes small DXF drawings for tests: a border, lines, arcs, polylines and
// texts on named layers, with CR LF line ends like the files CAD programs save.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/number_text.h"

namespace varnolith {

struct Vertex {
  float x = 0, y = 0, bulge = 0;
};

class DrawingBuilder {
 public:
  DrawingBuilder& Line(std::string_view layer, float x1, float y1, float x2, float y2) {
    Group(0, "LINE").Group(8, layer).Number(10, x1).Number(20, y1).Number(11, x2).Number(21, y2);
    return *this;
  }
  DrawingBuilder& Arc(std::string_view layer, float cx, float cy, float r, float startDeg,
                      float endDeg) {
    Group(0, "ARC").Group(8, layer).Number(10, cx).Number(20, cy).Number(40, r);
    return Number(50, startDeg).Number(51, endDeg);
  }
  DrawingBuilder& Text(std::string_view layer, float x, float y, std::string_view text) {
    return Group(0, "TEXT").Group(8, layer).Number(10, x).Number(20, y).Group(1, text);
  }
  DrawingBuilder& Polyline(std::string_view layer, std::initializer_list<Vertex> vertices,
                           bool closed) {
    Group(0, "POLYLINE").Group(8, layer).Group(66, "1").Group(70, closed ? "1" : "0");
    for (const Vertex& v : vertices) {
      Group(0, "VERTEX").Group(8, layer).Number(10, v.x).Number(20, v.y);
      if (v.bulge != 0) Number(42, v.bulge);
    }
    return Group(0, "SEQEND").Group(8, layer);
  }
  DrawingBuilder& Rectangle(std::string_view layer, float x0, float y0, float x1, float y1) {
    return Line(layer, x0, y0, x1, y0)
        .Line(layer, x1, y0, x1, y1)
        .Line(layer, x1, y1, x0, y1)
        .Line(layer, x0, y1, x0, y0);
  }
  // Any group pair, for what the helpers above do not cover.
  DrawingBuilder& Group(int code, std::string_view value) {
    body_ += std::to_string(code) + "\r\n" + std::string(value) + "\r\n";
    return *this;
  }
  DrawingBuilder& Number(int code, float value) { return Group(code, ShortestText(value)); }

  std::string Dxf() const {
    return "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + body_ + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  }

 private:
  std::string body_;
};

}  // namespace varnolith
