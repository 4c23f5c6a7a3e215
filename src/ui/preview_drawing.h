// A drawing made ready for the preview: what our DXF reader keeps of lines,
// arcs, circles, polylines (bulges included), texts and solids, in drawing
// units and grouped by layer, and how it is painted fitted to a view.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>
#include <string>
#include <vector>

#include "core/dxf/entity_table.h"

namespace varnolith {

struct PreviewText {
  QPointF At;         // insertion point, drawing units
  double Height = 0;  // drawing units
  double Angle = 0;   // degrees, counter-clockwise
  QString Text;
};

// Arcs stay arcs until they are painted, where the screen decides how
// many chords each needs.
struct PreviewArc {
  QPointF Centre;     // drawing units
  double Radius = 0;  // drawing units
  double Start = 0;   // radians, counter-clockwise from the X axis
  double Sweep = 0;   // radians, positive counter-clockwise
};

struct PreviewLayer {
  QString Name;
  bool Outline = false;  // a BORDER or PANEL layer: the panel's outline
  QColor Color;
  QVector<QLineF> Segments;      // lines and straight polyline spans
  std::vector<PreviewArc> Arcs;  // arcs, circles and bulged polyline spans
  QVector<QPolygonF> Solids;
  std::vector<PreviewText> Texts;
};

struct PreviewDrawing {
  std::vector<PreviewLayer> Layers;  // in the order the drawing first uses them
  QRectF Bounds;                     // of everything drawn; empty for an empty drawing
};

// What the preview draws of a drawing as read.
PreviewDrawing BuildPreviewDrawing(const DrawingEntities& drawing);

// Reads the drawing at `path` (found without regard to case) with our DXF
// reader; nothing when it cannot be read whole.
std::optional<PreviewDrawing> LoadPreviewDrawing(const std::string& path);

// Paints the drawing into `area`, fitted and centred, Y up, with a key of
// its layers.
void PaintPreviewDrawing(QPainter& painter, const PreviewDrawing& drawing, const QRectF& area);

}  // namespace varnolith
