// make-panel-drawing ENTITIES [FILE]: writes a generated panel drawing of
// ENTITIES entities to FILE, or to standard output.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "support/panel_drawing.h"

int main(int argc, char** argv) {
  long entities = 0;
  const std::string_view count = argc > 1 ? argv[1] : "";
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), entities);
  if (argc < 2 || argc > 3 || error != std::errc() || end != count.data() + count.size() ||
      entities < 6) {
    std::fputs("usage: make-panel-drawing ENTITIES [FILE]   (ENTITIES at least 6)\n", stderr);
    return 2;
  }
  if (argc == 3) {
    if (varnolith::WritePanelDrawingFile(argv[2], entities) < 0) {
      std::fprintf(stderr, "make-panel-drawing: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  bool failed = false;
  varnolith::WritePanelDrawing(entities, [&failed](std::string_view piece) {
    failed = failed || std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size();
  });
  return failed || std::fflush(stdout) != 0 ? 1 : 0;
}
