// Generated panel drawings for timing runs: a border on BORDER and, on four
// routing layers, closed rectangles of four LINEs, circles of two ARCs,
// closed bulged POLYLINEs and LWPOLYLINEs, each shape in its own cell of a
// square grid so that no two touch. The same size gives the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace varnolith {

// Writes a drawing of exactly `entities` entities (at least 6: the border's
// four lines and the two notes on the instructions layer come first), as
// ASCII DXF with LF line ends, in pieces handed to `sink`. Every DXF entity
// counts one: LINE, ARC, TEXT, POLYLINE, each VERTEX, SEQEND, LWPOLYLINE.
void WritePanelDrawing(long entities, const std::function<void(std::string_view)>& sink);

// The whole drawing as one text.
std::string PanelDrawingText(long entities);

// Writes the drawing to `path`; its size in bytes, or -1 when the file could
// not be written.
std::int64_t WritePanelDrawingFile(const std::string& path, long entities);

// The drawing of this size in the temporary directory, written on first
// use and removed when the program ends.
const std::string& PanelDrawingPath(long entities);

}  // namespace varnolith
