#include "ui/preview_drawing.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "core/base/text_utils.h"
#include "core/context/headless_host.h"
#include "core/dxf/dxf_reader.h"
#include "core/interpret/layer_classes.h"
#include "core/platform/file_lookup.h"
#include "ui/ui_text.h"

namespace varnolith {
namespace {

// An arc is painted as chords that stay this close to it, in pixels.
constexpr double kChordPixels = 0.25;
constexpr int kMostChords = 180;

const QColor kBackground(0x20, 0x24, 0x2a);
const QColor kOutlineColor(0xf2, 0xf2, 0xf2);
// Colours that stay apart from each other and from the outline on the dark
// background, given to layers in the order the drawing first uses them.
const std::array<QColor, 10> kLayerColors{QColor(0x4f, 0xc3, 0xf7), QColor(0xff, 0xb7, 0x4d),
                                          QColor(0x81, 0xc7, 0x84), QColor(0xf0, 0x62, 0x92),
                                          QColor(0xba, 0x68, 0xc8), QColor(0xff, 0xf1, 0x76),
                                          QColor(0x4d, 0xb6, 0xac), QColor(0xe5, 0x73, 0x73),
                                          QColor(0x90, 0xa4, 0xae), QColor(0xae, 0xd5, 0x81)};

class Extent {
 public:
  void Add(QPointF p) {
    minX_ = std::min(minX_, p.x());
    minY_ = std::min(minY_, p.y());
    maxX_ = std::max(maxX_, p.x());
    maxY_ = std::max(maxY_, p.y());
  }
  QRectF Rect() const {
    if (minX_ > maxX_) return {};
    return QRectF(QPointF(minX_, minY_), QPointF(maxX_, maxY_));
  }

 private:
  double minX_ = std::numeric_limits<double>::max(), minY_ = minX_;
  double maxX_ = std::numeric_limits<double>::lowest(), maxY_ = maxX_;
};

// Adds the arc's ends and the points where it crosses an axis through its
// centre: together they span the arc.
void AddArcExtent(Extent& extent, const PreviewArc& arc) {
  const auto at = [&arc](double angle) {
    return arc.Centre + arc.Radius * QPointF(std::cos(angle), std::sin(angle));
  };
  extent.Add(at(arc.Start));
  extent.Add(at(arc.Start + arc.Sweep));
  const double from = std::min(arc.Start, arc.Start + arc.Sweep);
  const double to = std::max(arc.Start, arc.Start + arc.Sweep);
  const double quarter = std::numbers::pi / 2;
  for (double axis = std::ceil(from / quarter) * quarter; axis <= to; axis += quarter) {
    extent.Add(at(axis));
  }
}

// A polyline span from `from` to `to`: a straight segment, or for a bulge
// (the tangent of a quarter of the arc's angle, positive counter-clockwise)
// an arc.
std::optional<PreviewArc> SpanArc(QPointF from, QPointF to, double bulge) {
  const QPointF chord = to - from;
  const double length = std::hypot(chord.x(), chord.y());
  if (bulge == 0 || length == 0) return std::nullopt;
  const double sweep = 4 * std::atan(bulge);
  const QPointF left(-chord.y() / length, chord.x() / length);
  PreviewArc arc;
  arc.Centre = (from + to) / 2 + left * ((length / 2) / std::tan(sweep / 2));
  arc.Radius = length / (2 * std::abs(std::sin(sweep / 2)));
  const QPointF start = from - arc.Centre;
  arc.Start = std::atan2(start.y(), start.x());
  arc.Sweep = sweep;
  return arc;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The width a text of this height and length takes, roughly: letters some
// 0.8 of their height wide, spaces included.
double TextWidth(double height, qsizetype length) {
  return 0.8 * height * static_cast<double>(length);
}

// Texts smaller than this on the screen cannot be read.
constexpr double kSmallestTextPixels = 6;

// The entity's type word, upper case, blanks and NULs dropped.
std::string_view TypeWord(const EntityRecord& record, std::string& scratch) {
  const TypeField& type = record.EntityType;
  if (type.WordLength() != TypeField::kOddWord) return type.View().substr(0, type.WordLength());
  scratch = CompactText(type.View());
  return scratch;
}

class PreviewBuilder {
 public:
  explicit PreviewBuilder(const DrawingEntities& drawing) : drawing_(drawing) {}

  PreviewDrawing Build() {
    const auto& table = drawing_.EntityTable;
    std::string scratch;
    for (std::size_t i = 1; i < table.size(); ++i) {
      const EntityRecord& record = table[i];
      const std::string_view type = TypeWord(record, scratch);
      if (type == "POLYLINE") {
        i = AddPolyline(i);
      } else if (type == "LINE") {
        AddSegment(record, QLineF(record.X1, record.Y1, record.X2, record.Y2));
      } else if (type == "ARC" || type == "CIRCLE") {
        AddArc(record, type == "CIRCLE");
      } else if (type == "SOLID") {
        AddSolid(record);
      } else if (record.TextIndex != 0) {
        AddText(record);
      }
    }
    result_.Bounds = extent_.Rect();
    return std::move(result_);
  }

 private:
  PreviewLayer& LayerOf(const EntityRecord& record) {
    const std::string_view name = drawing_.LayerOf(record);
    const auto [found, added] = layers_.try_emplace(name, result_.Layers.size());
    if (added) {
      PreviewLayer layer;
      const std::string_view trimmed = TrimBlanks(CompactText(name) == "" ? "0" : name);
      layer.Name = DisplayText(trimmed);
      layer.Outline = IsBorderLayer(name) || IsPanelLayer(name);
      layer.Color =
          layer.Outline ? kOutlineColor : kLayerColors[colorsGiven_++ % kLayerColors.size()];
      result_.Layers.push_back(std::move(layer));
    }
    return result_.Layers[found->second];
  }

  void AddSegment(const EntityRecord& record, const QLineF& line) {
    LayerOf(record).Segments.append(line);
    extent_.Add(line.p1());
    extent_.Add(line.p2());
  }

  void AddArc(const EntityRecord& record, bool circle) {
    if (!(record.Value40 > 0)) return;
    PreviewArc arc{QPointF(record.X1, record.Y1), record.Value40, 0, 2 * std::numbers::pi};
    if (!circle) {
      arc.Start = Radians(record.Angle50);
      arc.Sweep = Radians(record.Angle51) - arc.Start;
      while (arc.Sweep <= 0) arc.Sweep += 2 * std::numbers::pi;
    }
    AddArcExtent(extent_, arc);
    LayerOf(record).Arcs.push_back(arc);
  }

  // The polyline opened by record `header` and its vertices up to SEQEND;
  // gives the number of its last record.
  std::size_t AddPolyline(std::size_t header) {
    const auto& table = drawing_.EntityTable;
    const EntityRecord& polyline = table[header];
    std::vector<std::size_t> vertices;
    std::size_t i = header + 1;
    std::string scratch;
    for (; i < table.size(); ++i) {
      const std::string_view type = TypeWord(table[i], scratch);
      if (type != "VERTEX") break;
      vertices.push_back(i);
    }
    if (i == table.size() || TypeWord(table[i], scratch) != "SEQEND") --i;
    if (vertices.size() < 2) return i;
    PreviewLayer& layer = LayerOf(polyline);
    const auto point = [&table](std::size_t v) { return QPointF(table[v].X1, table[v].Y1); };
    const bool closed = (polyline.Flags70 & 1) != 0;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      const bool last = k + 1 == vertices.size();
      if (last && !closed) break;
      const QPointF from = point(vertices[k]);
      const QPointF to = point(last ? vertices.front() : vertices[k + 1]);
      extent_.Add(from);
      extent_.Add(to);
      if (const auto arc = SpanArc(from, to, table[vertices[k]].Bulge)) {
        AddArcExtent(extent_, *arc);  // a bulged span reaches beyond its ends
        layer.Arcs.push_back(*arc);
      } else {
        layer.Segments.append(QLineF(from, to));
      }
    }
    return i;
  }

  void AddSolid(const EntityRecord& record) {
    // The corners come in the order 1, 2, 4, 3 round the outline.
    const QPolygonF corners{QPointF(record.X1, record.Y1), QPointF(record.X2, record.Y2),
                            QPointF(record.Value41, record.Angle51),
                            QPointF(record.Value40, record.Angle50)};
    LayerOf(record).Solids.append(corners);
    for (const QPointF& corner : corners) extent_.Add(corner);
  }

  void AddText(const EntityRecord& record) {
    const std::string& text = drawing_.TextOf(record);
    if (IsBlankText(text)) return;
    PreviewText shown{QPointF(record.X1, record.Y1), record.Value40, record.Angle50,
                      DisplayText(text)};
    const double width = TextWidth(shown.Height, static_cast<qsizetype>(text.size()));
    const double angle = Radians(record.Angle50);
    const QPointF along(std::cos(angle), std::sin(angle));
    const QPointF up(-along.y(), along.x());
    extent_.Add(shown.At);
    extent_.Add(shown.At + along * width);
    extent_.Add(shown.At + up * shown.Height);
    extent_.Add(shown.At + along * width + up * shown.Height);
    LayerOf(record).Texts.push_back(std::move(shown));
  }

  const DrawingEntities& drawing_;
  PreviewDrawing result_;
  std::unordered_map<std::string_view, std::size_t> layers_;
  std::size_t colorsGiven_ = 0;
  Extent extent_;
};

// The arc as chords in pixels, each within kChordPixels of it.
void AppendChords(QVector<QLineF>& lines, const PreviewArc& arc, const QTransform& fit,
                  double scale) {
  const double pixels = arc.Radius * scale;
  const double step =
      pixels > kChordPixels ? 2 * std::acos(1 - kChordPixels / pixels) : std::numbers::pi;
  const int chords =
      std::clamp(static_cast<int>(std::ceil(std::abs(arc.Sweep) / step)), 1, kMostChords);
  const QPointF centre = fit.map(arc.Centre);
  // The view's Y axis points down.
  const auto at = [&](double angle) {
    return centre + pixels * QPointF(std::cos(angle), -std::sin(angle));
  };
  QPointF from = at(arc.Start);
  for (int k = 1; k <= chords; ++k) {
    const QPointF to = at(arc.Start + arc.Sweep * k / chords);
    lines.append(QLineF(from, to));
    from = to;
  }
}

// The layer key: one line per layer, widest name first cut to a third of
// the view. Returns the width it takes.
double PaintLegend(QPainter& painter, const PreviewDrawing& drawing, const QRectF& area) {
  constexpr int kMostLines = 14;
  const QFontMetricsF metrics(painter.font());
  const double lineHeight = metrics.height() + 2;
  const double swatch = 14, pad = 8;
  double nameWidth = 0;
  for (const PreviewLayer& layer : drawing.Layers) {
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(layer.Name));
  }
  const double width = std::min(area.width() / 3, pad * 4 + swatch + nameWidth);
  const int lines = std::min<int>(kMostLines, static_cast<int>(drawing.Layers.size()));
  if (lines == 0 || width < 60) return 0;
  const QRectF box(area.left() + pad, area.top() + pad, width - pad, lineHeight * lines + pad);
  painter.setPen(QColor(255, 255, 255, 40));
  painter.setBrush(QColor(0, 0, 0, 90));
  painter.drawRoundedRect(box, 4, 4);
  for (int k = 0; k < lines; ++k) {
    const PreviewLayer& layer = drawing.Layers[static_cast<std::size_t>(k)];
    const double y = box.top() + pad / 2 + lineHeight * k + lineHeight / 2;
    painter.setPen(QPen(layer.Color, layer.Outline ? 2.5 : 1.5));
    painter.drawLine(QPointF(box.left() + pad, y), QPointF(box.left() + pad + swatch, y));
    const QRectF nameBox(box.left() + pad * 2 + swatch, y - lineHeight / 2,
                         box.width() - pad * 3 - swatch, lineHeight);
    const bool more = k == kMostLines - 1 && static_cast<int>(drawing.Layers.size()) > kMostLines;
    const QString name =
        more ? QStringLiteral("+ %1 more").arg(drawing.Layers.size() - kMostLines + 1) : layer.Name;
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(name, Qt::ElideRight, nameBox.width()));
  }
  return width;
}

}  // namespace

PreviewDrawing BuildPreviewDrawing(const DrawingEntities& drawing) {
  return PreviewBuilder(drawing).Build();
}

std::optional<PreviewDrawing> LoadPreviewDrawing(const std::string& path) {
  // Read only to be shown: no report, meters or events.
  HeadlessHost host;
  JobContext job(host);
  DrawingEntities drawing;
  if (ReadDxf(job, FindPathNoCase(path).value_or(path), drawing) != DxfRead::Read) {
    return std::nullopt;
  }
  return BuildPreviewDrawing(drawing);
}

void PaintPreviewDrawing(QPainter& painter, const PreviewDrawing& drawing, const QRectF& area) {
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  const double legend = PaintLegend(painter, drawing, area);
  const QRectF view = area.adjusted(legend + 16, 16, -16, -16);
  const QRectF bounds = drawing.Bounds;
  if (drawing.Layers.empty() || !view.isValid()) {
    painter.restore();
    return;
  }
  // Fitted by the wider of its two extents; a drawing of one straight line
  // has no extent across it.
  const double scaleX = bounds.width() > 0 ? view.width() / bounds.width() : 0;
  const double scaleY = bounds.height() > 0 ? view.height() / bounds.height() : 0;
  double scale = scaleX > 0 && scaleY > 0 ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
  if (scale <= 0) scale = 1;
  QTransform fit;
  fit.translate(view.center().x(), view.center().y());
  fit.scale(scale, -scale);
  fit.translate(-bounds.center().x(), -bounds.center().y());

  // The outline goes on top, so that it stays clear where routes run along it.
  std::vector<const PreviewLayer*> order;
  for (const PreviewLayer& layer : drawing.Layers) order.push_back(&layer);
  std::stable_partition(order.begin(), order.end(),
                        [](const PreviewLayer* layer) { return !layer->Outline; });
  QVector<QLineF> lines;  // in pixels, one layer's at a time
  for (const PreviewLayer* layer : order) {
    // A pen no wider than a pixel takes the painter's quick way.
    QPen pen(layer->Color, layer->Outline ? 2 : 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (!layer->Solids.isEmpty()) {
      QColor fill = layer->Color;
      fill.setAlpha(110);
      painter.setBrush(fill);
      painter.setTransform(fit);
      for (const QPolygonF& solid : layer->Solids) painter.drawPolygon(solid);
      painter.resetTransform();
    }
    lines.clear();
    for (const QLineF& segment : layer->Segments) {
      lines.append(QLineF(fit.map(segment.p1()), fit.map(segment.p2())));
    }
    for (const PreviewArc& arc : layer->Arcs) AppendChords(lines, arc, fit, scale);
    painter.drawLines(lines);
    for (const PreviewText& text : layer->Texts) {
      // A text's height is that of its capitals, some 0.7 of the font's size.
      const double pixels = text.Height * scale / 0.7;
      if (pixels < kSmallestTextPixels) {
        // Too small to read: a faint line where it stands, as CAD viewers draw it.
        const double angle = Radians(text.Angle);
        const QPointF along(std::cos(angle), std::sin(angle));
        QColor faint = layer->Color;
        faint.setAlpha(150);
        painter.setPen(QPen(faint, 1));
        painter.drawLine(fit.map(text.At),
                         fit.map(text.At + along * (TextWidth(text.Height, text.Text.size()))));
        continue;
      }
      QFont font = painter.font();
      font.setPixelSize(static_cast<int>(std::lround(pixels)));
      painter.setFont(font);
      painter.save();
      painter.translate(fit.map(text.At));
      painter.rotate(-text.Angle);
      painter.drawText(QPointF(0, 0), text.Text);
      painter.restore();
    }
  }
  painter.restore();
}

}  // namespace varnolith
