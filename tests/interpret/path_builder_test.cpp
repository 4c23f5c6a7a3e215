// Border, units and path records built from small drawings, checked at the
// path table before routes are chained.
#include "core/interpret/path_builder.h"

#include <gtest/gtest.h>

#include "core/dxf/dxf_reader.h"
#include "core/interpret/cnc_notes.h"
#include "core/interpret/layer_classes.h"
#include "core/interpret/layer_codes.h"
#include "core/interpret/part_border.h"
#include "core/model/path_table.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

struct Built {
  bool sound = false;
  JobModel model;
  std::string report;
};

// Reads the drawing and runs the stages up to path building.
Built BuildPaths(const std::string& dxf) {
  ConversionDirectory dir;
  dir.Write("part.dxf", dxf);
  RecordingHost host;
  host.settings = TestSettings();
  JobContext job(host);
  job.JobDxfFile = dir.Dir() + "part.dxf";
  DrawingEntities drawing;
  const DxfRead read = ReadDxf(job, job.JobDxfFile, drawing);
  Built built;
  JobModel& model = built.model;
  NoteSettings notes;
  built.sound = read != DxfRead::Ended && ReadNotes(job, drawing, model, notes);
  if (built.sound) {
    ApplyRemaps(drawing, notes);
    ReplaceTwoLetterCodes(drawing, model);
    ClassifyAndSplitLayers(drawing, model);
    EntityLoader loader;
    built.sound = ScanBorderAndOperations(job, drawing, model, loader);
    if (built.sound) {
      DecideUnits(host.settings, model);
      PathBuilder builder;
      for (std::size_t op = 4; op < model.OperationList.size() && built.sound; ++op) {
        built.sound =
            builder.BuildOperationPaths(job, drawing, model, loader, static_cast<int>(op));
      }
      model.PathTable.RemoveEmptySlots();
    }
  }
  built.report = job.report.PendingText();
  return built;
}

std::vector<std::int16_t> Kinds(const JobModel& model) {
  std::vector<std::int16_t> kinds;
  for (int i = 1; i <= model.PathTable.Count(); ++i) kinds.push_back(model.PathTable[i].Kind);
  return kinds;
}

DrawingBuilder Bordered() {
  DrawingBuilder d;
  d.Rectangle("BORDER", 0, 0, 600, 400);
  return d;
}

TEST(PartBorder, RectangleGivesOriginSizeAndUnit) {
  const Built built = BuildPaths(DrawingBuilder().Rectangle("BORDER", 10, 20, 610, 420).Dxf());
  ASSERT_TRUE(built.sound);
  EXPECT_EQ(built.model.PartOriginX, 10);
  EXPECT_EQ(built.model.PartOriginY, 20);
  EXPECT_EQ(built.model.Extent.Width[5], 600);
  EXPECT_EQ(built.model.Extent.Height[5], 400);
  EXPECT_FALSE(built.model.DrawingInInches);
  EXPECT_EQ(built.model.PointTolerance, 3.0f);
  EXPECT_EQ(built.model.Extent.MinX[1], 9999999.0f);  // side-face slots stay unused
}

struct UnitCase {
  float width, height;
  bool inches;
};
class Units : public ::testing::TestWithParam<UnitCase> {};
TEST_P(Units, SmallBordersAreInches) {
  const Built built = BuildPaths(
      DrawingBuilder().Rectangle("BORDER", 0, 0, GetParam().width, GetParam().height).Dxf());
  ASSERT_TRUE(built.sound);
  EXPECT_EQ(built.model.DrawingInInches, GetParam().inches);
  EXPECT_EQ(built.model.PointTolerance, GetParam().inches ? 3.0f / 25.4f : 3.0f);
}
INSTANTIATE_TEST_SUITE_P(Borders, Units,
                         ::testing::Values(UnitCase{24, 16, true}, UnitCase{150, 120, false},
                                           UnitCase{199, 99, true}, UnitCase{200, 50, false}));

TEST(PartBorder, ThicknessComesFromTheBorderLayersZCode) {
  const Built built = BuildPaths(DrawingBuilder().Rectangle("BORDERZ18", 0, 0, 600, 400).Dxf());
  EXPECT_EQ(built.model.PartThickness, 18);
}

TEST(PartBorder, PolylineFlaggedFourIsNoBorder) {
  DrawingBuilder d;
  d.Rectangle("BORDER", 0, 0, 600, 400);
  d.Group(0, "POLYLINE").Group(8, "BORDER").Group(66, "1").Group(70, "4");
  d.Group(0, "VERTEX").Group(8, "BORDER").Number(10, -50).Number(20, -50);
  d.Group(0, "VERTEX").Group(8, "BORDER").Number(10, 900).Number(20, 900);
  d.Group(0, "SEQEND").Group(8, "BORDER");
  const Built built = BuildPaths(d.Dxf());
  EXPECT_EQ(built.model.Extent.Width[5], 600);
}

TEST(PartBorder, EmptyPanelOrNoBorderAbortsTheConversion) {
  DrawingBuilder panel;
  panel.Group(0, "SOLID").Group(8, "PANEL").Number(10, 5).Number(20, 5).Number(11, 5).Number(21, 5);
  panel.Number(12, 5).Number(22, 5).Number(13, 5).Number(23, 5);
  for (const std::string& dxf : {panel.Dxf(), DrawingBuilder().Line("ROUTE1", 0, 0, 10, 0).Dxf()}) {
    const Built built = BuildPaths(dxf);
    EXPECT_FALSE(built.sound);
    EXPECT_EQ(built.report,
              "Part BORDER or PANEL Layer NOT Found!!!\rCONVERSION PROCESS ABORTED.\r");
  }
}

TEST(PartBorder, PanelSolidGivesTheBorder) {
  DrawingBuilder d;
  d.Group(0, "SOLID").Group(8, "PANEL").Number(10, 0).Number(20, 400).Number(11, 600);
  d.Number(21, 400).Number(12, 0).Number(22, 0).Number(13, 600).Number(23, 0).Number(39, 19);
  const Built built = BuildPaths(d.Dxf());
  ASSERT_TRUE(built.sound);
  EXPECT_EQ(built.model.PanelFound, 1);
  EXPECT_EQ(built.model.Extent.Width[5], 600);
  EXPECT_EQ(built.model.Extent.Height[5], 400);
  EXPECT_EQ(built.model.PartThickness, 19);
}

TEST(MirrorForOriginCorner, UpperRightCornerMirrorsBothAxes) {
  const Built built = BuildPaths(
      DrawingBuilder().Rectangle("BORDERUR", 0, 0, 600, 400).Line("ROUTE1", 50, 30, 60, 30).Dxf());
  ASSERT_TRUE(built.sound);
  JobModel model = built.model;
  MoveIntoPartFrame(model);
  MirrorForOriginCorner(model);
  EXPECT_EQ(model.PathTable[1].X, 550);
  EXPECT_EQ(model.PathTable[1].Y, 370);
}

TEST(PathBuilder, LineTakesItsLayersCodes) {
  const Built built = BuildPaths(Bordered().Line("ROUTE40F3000Z5", 0, 0, 100, 0).Dxf());
  ASSERT_TRUE(built.sound);
  ASSERT_EQ(Kinds(built.model), (std::vector<std::int16_t>{-1, 1}));
  const PathRecord& start = built.model.PathTable[1];
  const PathRecord& end = built.model.PathTable[2];
  EXPECT_EQ(start.X, 0);
  EXPECT_EQ(end.X, 100);
  EXPECT_EQ(start.Feed, 3000);
  EXPECT_EQ(start.Depth, 5);
  EXPECT_EQ(start.GCode, 1);
  EXPECT_EQ(start.OpNumber, 1);
  EXPECT_EQ(start.Sequence, 410);  // ROUTE40 renumbered to 10 n + 10
}

TEST(PathBuilder, ArcRunsClockwiseFromItsEndAngle) {
  const Built built = BuildPaths(Bordered().Arc("ROUTE1FA2000F100", 0, 0, 10, 0, 90).Dxf());
  ASSERT_EQ(Kinds(built.model), (std::vector<std::int16_t>{-3, 3}));
  const PathRecord& a = built.model.PathTable[1];
  const PathRecord& b = built.model.PathTable[2];
  EXPECT_NEAR(a.X, 0, 1e-5);
  EXPECT_NEAR(a.Y, 10, 1e-5);
  EXPECT_NEAR(b.X, 10, 1e-5);
  EXPECT_NEAR(b.Y, 0, 1e-5);
  EXPECT_EQ(b.GeomA, 90);
  EXPECT_EQ(b.GeomB, 0);
  EXPECT_EQ(a.Feed, 2000);
}

TEST(PathBuilder, NearlyStraightArcsAreCutAsLinesOnlyWithNotes) {
  const auto arcs = [](bool title) {
    DrawingBuilder d = Bordered();
    if (title) d.Text("NOTES", 0, 500, "VARNOLITH INSTRUCTIONS");
    d.Arc("ROUTE1", 0, 0, 1000, 0, 10);      // chord about 174: an arc
    d.Arc("ROUTE1", 0, 0, 100000, 0, 0.5f);  // radius over 100 chords: a line
    return Kinds(BuildPaths(d.Dxf()).model);
  };
  EXPECT_EQ(arcs(true), (std::vector<std::int16_t>{-3, 3, -1, 1}));
  EXPECT_EQ(arcs(false), (std::vector<std::int16_t>{-3, 3, -3, 3}));
}

TEST(PathBuilder, ClosedPolylineReturnsToItsFirstVertex) {
  const Built built = BuildPaths(
      Bordered().Polyline("ROUTE1", {{0, 0}, {10, 0, 0.5f}, {10, 10}, {0, 10}}, true).Dxf());
  ASSERT_EQ(Kinds(built.model), (std::vector<std::int16_t>{-5, 5, 5, 5, 5}));
  EXPECT_EQ(built.model.PathTable[2].GeomA, -1);
  EXPECT_EQ(built.model.PathTable[2].GeomB, 0.5f);
  EXPECT_EQ(built.model.PathTable[5].X, 0);
  EXPECT_EQ(built.model.PathTable[5].Y, 0);
}

TEST(PathBuilder, OnlyTheClosedBitClosesAPolyline) {
  DrawingBuilder d = Bordered();
  d.Group(0, "POLYLINE").Group(8, "ROUTE1").Group(66, "1").Group(70, "128");
  d.Group(0, "VERTEX").Group(8, "ROUTE1").Number(10, 0).Number(20, 0);
  d.Group(0, "VERTEX").Group(8, "ROUTE1").Number(10, 10).Number(20, 0);
  d.Group(0, "SEQEND").Group(8, "ROUTE1");
  EXPECT_EQ(Kinds(BuildPaths(d.Dxf()).model), (std::vector<std::int16_t>{-5, 5}));
}

TEST(PathBuilder, TaperedPolylineAndSingleVertex) {
  DrawingBuilder d = Bordered();
  d.Group(0, "POLYLINE").Group(8, "ROUTE1").Group(66, "1").Group(70, "0");
  d.Number(40, 10).Number(41, 0);
  d.Group(0, "VERTEX").Group(8, "ROUTE1").Number(10, 0).Number(20, 0);
  d.Group(0, "VERTEX").Group(8, "ROUTE1").Number(10, 10).Number(20, 0);
  d.Group(0, "SEQEND").Group(8, "ROUTE1");
  d.Polyline("ROUTE1", {{5, 5}}, false);
  const Built built = BuildPaths(d.Dxf());
  ASSERT_EQ(Kinds(built.model), (std::vector<std::int16_t>{-4, 4}));
  EXPECT_EQ(built.model.PathTable[1].GeomA, 10);
  EXPECT_EQ(built.model.PathTable[1].GeomB, 0);
}

// The lone vertex takes the slot an arc keeps spare and must give it back
// empty: nothing may be left there once building ends.
TEST(PathBuilder, SingleVertexAfterAnArcLeavesNoRecord) {
  DrawingBuilder d = Bordered();
  d.Arc("ROUTE1", 50, 50, 10, 0, 90).Polyline("ROUTE1", {{5, 5}}, false);
  EXPECT_EQ(Kinds(BuildPaths(d.Dxf()).model), (std::vector<std::int16_t>{-3, 3}));
}

TEST(PathBuilder, TagsOnEndPointsReplaceTheLayersCodes) {
  DrawingBuilder d = Bordered();
  d.Text("NOTES", 0, 500, "VARNOLITH INSTRUCTIONS").Text("NOTES", 0, 490, "OP 3=T9");
  d.Text("NOTES", 0, 0, "T7").Text("NOTES", 100, 50, "3").Text("NOTES", 200, 10, "5");
  d.Line("ROUTE1T2", 0, 0, 50, 0)
      .Line("ROUTE1T2", 100, 0, 100, 50)
      .Line("ROUTE1T2", 150, 10, 200, 10);
  const Built built = BuildPaths(d.Dxf());
  ASSERT_EQ(built.model.PathTable.Count(), 6);
  EXPECT_EQ(built.model.PathTable[1].ToolNumber, 7);
  EXPECT_EQ(built.model.PathTable[3].ToolNumber, 9);
  EXPECT_EQ(built.model.PathTable[5].ToolNumber, 2);  // a bare number keeps the layer's codes
  EXPECT_EQ(built.model.PathTable[5].Sequence, 5);
}

// Of the tags within 0.01 of either end, the one written last gives the
// codes, wherever they lie around the point.
TEST(PathBuilder, LastTagWithinTheToleranceWins) {
  DrawingBuilder d = Bordered();
  d.Text("NOTES", 0, 500, "VARNOLITH INSTRUCTIONS");
  d.Text("NOTES", 100.009f, 0, "T3").Text("NOTES", 99.992f, 0.005f, "T4");
  d.Text("NOTES", 100.011f, 0, "T6").Text("NOTES", 250.005f, 0, "T8");
  d.Text("NOTES", 199.995f, -0.009f, "T1").Text("NOTES", 300, 0.0101f, "T5");
  d.Line("ROUTE1T2", 100, 0, 150, 0)
      .Line("ROUTE1T2", 200, 0, 250, 0)
      .Line("ROUTE1T2", 300, 0, 350, 0);
  const Built built = BuildPaths(d.Dxf());
  ASSERT_EQ(built.model.PathTable.Count(), 6);
  EXPECT_EQ(built.model.PathTable[1].ToolNumber, 4);
  EXPECT_EQ(built.model.PathTable[3].ToolNumber, 1);
  EXPECT_EQ(built.model.PathTable[5].ToolNumber, 2);  // just past the tolerance: no tag
}

TEST(PathBuilder, ExcavationPolylineIsReported) {
  const Built built = BuildPaths(Bordered().Polyline("EXCAV1OZ4", {{0, 0}, {10, 0}}, false).Dxf());
  EXPECT_NE(built.report.find("Explode Polylines for Excavation.\r"), std::string::npos);
  EXPECT_EQ(built.model.PathTable[1].OZValue, 4);
}

TEST(PathBuilder, CodesBeyondTheirFieldEndTheJob) {
  const Built built = BuildPaths(Bordered().Line("ROUTE1G70000", 0, 0, 10, 0).Dxf());
  EXPECT_FALSE(built.sound);
  EXPECT_NE(built.report.find("G 70000"), std::string::npos) << built.report;
}

TEST(PathBuilder, SideFacesBuildNoPath) {
  DrawingBuilder d = Bordered();
  d.Group(0, "LINE").Group(8, "ROUTE1").Number(10, 0).Number(20, 0).Number(11, 10).Number(21, 0);
  d.Number(210, 1).Number(220, 0).Number(230, 0);
  EXPECT_EQ(BuildPaths(d.Dxf()).model.PathTable.Count(), 0);
}

}  // namespace
}  // namespace varnolith

namespace varnolith {
namespace {

TEST(PathBuilder, EntitiesThatAreNeverCutAreNamedOnce) {
  ConversionDirectory dir;
  DrawingBuilder d = Bordered();
  d.Group(0, "CIRCLE").Group(8, "ROUTE1").Number(10, 50).Number(20, 50).Number(40, 10);
  d.Group(0, "CIRCLE").Group(8, "ROUTE1").Number(10, 20).Number(20, 50).Number(40, 10);
  d.Group(0, "SPLINE").Group(8, "ROUTE1").Number(10, 0).Number(20, 0);
  d.Group(0, "CIRCLE").Group(8, "ROUTE1").Number(10, 80).Number(20, 50).Number(40, 10);
  d.Group(0, "CIRCLE").Group(8, "DIMENSIONS").Number(10, 80).Number(20, 50).Number(40, 10);
  d.Text("ROUTE1", 5, 5, "LABEL").Line("ROUTE1", 0, 0, 10, 0);
  const ConversionResult result = ConvertDrawingText(dir, d.Dxf());
  EXPECT_NE(result.report.find("\rNot cut on routing layers: CIRCLE SPLINE\r"), std::string::npos)
      << result.report;
}

}  // namespace
}  // namespace varnolith
