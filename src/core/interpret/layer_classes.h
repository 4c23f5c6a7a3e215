// Layer classes by name, and the rewriting pass that leaves every layer
// naming one operation: a border that also cuts becomes a border plus a
// route, route and excavation sequence numbers are spread out to leave room
// for sections, and composite layers (sections joined by "$") are split
// into one entity copy per section.
#pragma once

#include <string_view>

#include "core/dxf/entity_table.h"
#include "core/model/job_model.h"

namespace varnolith {

// Layer class tests on an upper-case layer name.
bool BeginsWithBorder(std::string_view layer);   // first six characters "BORDER"
bool IsBorderLayer(std::string_view layer);      // contains "BORDER"
bool IsPanelLayer(std::string_view layer);       // contains "PANEL"
bool IsRoutingLayer(std::string_view layer);     // contains "ROUT", "ROTAR" or "EXCAV"
bool IsExcavationLayer(std::string_view layer);  // contains "EXCAV"

// Rewrites the layer names of the drawing, appending entity copies at the
// end of its table:
//  - BORDERcodes$cut: the entity keeps BORDERcodes, a copy goes on ROUTEcut;
//  - ROUTEn / EXCAVn (n the digits of characters 6 to 8, not 0) become
//    ROUTE(10n+10): ROUTE3 -> ROUTE40, ROUTE12F100 -> ROUTE130F100;
//  - ROUTE, EXCAV, VBORE, HBORE, GROOV and DRILL layers with "$" sections:
//    the entity keeps the part before the first "$", and each section
//    becomes a copy on its own layer (a route section numbered one above
//    the one before it), inheriting the Z and G codes of the base and, on
//    routes, its T code unless the section has its own T. Other layers keep
//    their "$". Ends with job.CodeOverride empty.
void ClassifyAndSplitLayers(DrawingEntities& drawing, JobModel& job);

}  // namespace varnolith
