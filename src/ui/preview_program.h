// The last program written for a drawing, for the preview: read back from
// where a conversion of the drawing writes it, checked against the routes
// as drawn, and painted as the plot draws it, in the program's frame.
#pragma once

#include <QPainter>
#include <QRectF>
#include <optional>
#include <string>

#include "core/output/drawn_routes.h"
#include "core/output/gouge_check.h"
#include "core/output/program_reader.h"
#include "core/settings/settings.h"

namespace varnolith {

struct PreviewProgram {
  std::string File;  // the program read
  ReadProgramResult Program;
  DrawnRoutes Drawn;
  ProgramCheck Check;
  PlotToolDiameters Diameters{};
};

// The program a conversion of the drawing at `dxfPath` with `settings`
// writes, as it stands in its directory (a program not cut into portions);
// nothing when there is none, it cannot be read or the drawing cannot be
// converted.
std::optional<PreviewProgram> LoadPreviewProgram(const std::string& dxfPath,
                                                 const Settings& settings);

// Paints the program into `area`, fitted and centred, Y up: the part, the
// routes as drawn thin grey, the cut as wide as the tool, the tool's path
// with its leads in their own colour, and a red circle of the tool at the
// deepest point of each gouge with its depth.
void PaintPreviewProgram(QPainter& painter, const PreviewProgram& program, const QRectF& area);

}  // namespace varnolith
