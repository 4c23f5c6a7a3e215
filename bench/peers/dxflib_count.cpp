// Reads a DXF file with dxflib and prints how many entities it met: the
// parsing a peer library does, for timing against varnolith-cli.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>

namespace {

class Counter : public DL_CreationAdapter {
 public:
  void addPoint(const DL_PointData&) override { ++entities; }
  void addLine(const DL_LineData&) override { ++entities; }
  void addArc(const DL_ArcData&) override { ++entities; }
  void addCircle(const DL_CircleData&) override { ++entities; }
  void addPolyline(const DL_PolylineData&) override { ++entities; }
  void addVertex(const DL_VertexData&) override { ++entities; }
  void addText(const DL_TextData&) override { ++entities; }
  void addSolid(const DL_SolidData&) override { ++entities; }
  long entities = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: dxflib_count FILE\n", stderr);
    return 2;
  }
  Counter counter;
  DL_Dxf dxf;
  if (!dxf.in(argv[1], &counter)) {
    std::fprintf(stderr, "dxflib_count: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%ld\n", counter.entities);
  return 0;
}
