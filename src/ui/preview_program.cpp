#include "ui/preview_program.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/text_utils.h"
#include "core/context/headless_host.h"
#include "core/context/job_context.h"
#include "core/job/conversion_job.h"
#include "core/job/program_check.h"
#include "core/output/program_plot.h"
#include "core/platform/file_lookup.h"

namespace varnolith {
namespace {

const QColor kBackground(0x20, 0x24, 0x2a);
const QColor kPart(0x3a, 0x3f, 0x47);
const QColor kDrawn(0xa0, 0xa0, 0xa0);
const QColor kCut(0x2e, 0x75, 0xd6, 90);
const QColor kPath(0xff, 0x6b, 0x5b);
const QColor kLead(0xff, 0xb0, 0x20);
const QColor kGouge(0xff, 0x20, 0x20);

// The move's points a few pixels apart, from its start.
void AppendMove(QPainterPath& path, const ProgramMove& move, double unitsPerPixel) {
  if (move.Kind == ProgramMoveKind::Straight) {
    path.lineTo(move.To.X, move.To.Y);
    return;
  }
  const double r = ArcRadius(move);
  const double sweep = ArcSweep(move) * (move.Kind == ProgramMoveKind::Clockwise ? -1 : 1);
  const double start = std::atan2(move.From.Y - move.Centre.Y, move.From.X - move.Centre.X);
  const int chords =
      std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * r / (4 * unitsPerPixel))), 2, 720);
  for (int i = 1; i <= chords; ++i) {
    const double angle = start + sweep * i / chords;
    path.lineTo(move.Centre.X + r * std::cos(angle), move.Centre.Y + r * std::sin(angle));
  }
}

// Moves `start` to `end` (one past) as one path from where the first begins.
QPainterPath MovesPath(const std::vector<ProgramMove>& moves, std::size_t start, std::size_t end,
                       double unitsPerPixel) {
  QPainterPath path;
  const PointXY from =
      moves[start].Kind == ProgramMoveKind::RouteStart ? moves[start].To : moves[start].From;
  path.moveTo(from.X, from.Y);
  for (std::size_t i = start; i < end; ++i) {
    if (moves[i].Kind != ProgramMoveKind::RouteStart) AppendMove(path, moves[i], unitsPerPixel);
  }
  return path;
}

// Each route's moves: its start and one past its last.
std::vector<std::pair<std::size_t, std::size_t>> Routes(const std::vector<ProgramMove>& moves) {
  std::vector<std::pair<std::size_t, std::size_t>> routes;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].Kind == ProgramMoveKind::RouteStart || routes.empty()) {
      routes.emplace_back(i, i + 1);
    } else {
      routes.back().second = i + 1;
    }
  }
  return routes;
}

}  // namespace

std::optional<PreviewProgram> LoadPreviewProgram(const std::string& dxfPath,
                                                 const Settings& settings) {
  HeadlessHost host;
  host.settings = settings;
  JobContext job(host);
  std::optional<DrawnRoutes> drawn = ReadDrawnRoutes(job, dxfPath);
  if (!drawn) return std::nullopt;
  // Where the conversion puts the program: the name the drawing gives it,
  // or its own, in the destination directory.
  std::string dir = DirectoryPart(job.JobOutputName);
  if (dir.empty()) dir = settings.GCodePath;
  if (!dir.empty() && !EndsInSeparator(dir)) dir.push_back('/');
  const std::string file = std::string(TrimBlanks(dir + FileNamePart(job.JobOutputName)));
  if (!FindPathNoCase(file)) return std::nullopt;
  ProgramFiles read = ReadProgramFiles({file});
  if (!read.Problem.empty()) return std::nullopt;
  PreviewProgram program;
  program.File = file;
  program.Check = CheckProgramGouges(read.Program, *drawn, settings);
  program.Diameters = ReadPlotToolDiameters(settings, read.Program.Size.Inches);
  program.Program = std::move(read.Program);
  program.Drawn = std::move(*drawn);
  return program;
}

void PaintPreviewProgram(QPainter& painter, const PreviewProgram& program, const QRectF& area) {
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  const ProgramSize& size = program.Program.Size;
  const std::vector<ProgramMove>& moves = program.Program.Moves;
  double left = 0, bottom = 0, right = size.Width, top = size.Height;
  for (const ProgramMove& move : moves) {
    left = std::min(left, move.To.X);
    right = std::max(right, move.To.X);
    bottom = std::min(bottom, move.To.Y);
    top = std::max(top, move.To.Y);
  }
  const QRectF bounds(left, bottom, right - left, top - bottom);
  const QRectF view = area.adjusted(16, 16, -16, -16);
  if (!view.isValid() || bounds.width() <= 0 || bounds.height() <= 0) {
    painter.restore();
    return;
  }
  const double scale = std::min(view.width() / bounds.width(), view.height() / bounds.height());
  const double unitsPerPixel = 1 / scale;
  QTransform fit;
  fit.translate(view.center().x(), view.center().y());
  fit.scale(scale, -scale);
  fit.translate(-bounds.center().x(), -bounds.center().y());

  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(kPart);
  painter.drawPolygon(fit.map(QPolygonF(QRectF(0, 0, size.Width, size.Height))));
  painter.setBrush(Qt::NoBrush);

  QPen drawnPen(kDrawn, 1);
  drawnPen.setCosmetic(true);
  painter.setPen(drawnPen);
  for (const auto& [start, end] : Routes(program.Drawn.Moves)) {
    painter.drawPath(fit.map(MovesPath(program.Drawn.Moves, start, end, unitsPerPixel)));
  }

  const auto routes = Routes(moves);
  for (const auto& [start, end] : routes) {
    const double width = ToolDiameter(program.Diameters, moves[start].Tool) * scale;
    if (width <= 0) continue;
    painter.setPen(QPen(kCut, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(fit.map(MovesPath(moves, start, end, unitsPerPixel)));
  }

  const std::vector<bool>& leads = program.Check.Lead;
  auto isLead = [&](std::size_t i) { return i < leads.size() && leads[i]; };
  for (const auto& [start, end] : routes) {
    // Runs of lead moves and of the others; the start goes with the first run.
    std::size_t from = start;
    while (from < end) {
      const bool lead = isLead(from == start && from + 1 < end ? from + 1 : from);
      std::size_t to = from + 1;
      while (to < end && isLead(to) == lead) ++to;
      painter.setPen(QPen(lead ? kLead : kPath, lead ? 2 : 1));
      painter.drawPath(fit.map(MovesPath(moves, from, to, unitsPerPixel)));
      from = to;
    }
  }

  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  for (const Gouge& gouge : program.Check.Gouges) {
    const std::size_t start = routes[static_cast<std::size_t>(gouge.Route - 1)].first;
    const double radius =
        std::max(ToolDiameter(program.Diameters, moves[start].Tool) / 2 * scale, 4.0);
    const QPointF at = fit.map(QPointF(gouge.At.X, gouge.At.Y));
    painter.setPen(QPen(kGouge, 2));
    painter.drawEllipse(at, radius, radius);
    painter.drawText(at + QPointF(radius + 3, radius + 12),
                     QString::number(gouge.Depth, 'f', size.Inches ? 4 : 3));
  }
  painter.restore();
}

}  // namespace varnolith
