// Bad and hostile drawings converted end to end: every job ends with one
// report row and a defined outcome, writes programs only into its
// destination, and never puts a control character inside a program line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_utils.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBorder = "BORDERZ18";
constexpr std::string_view kRoute = "ROUTE1F3000T3D18L";

// Leads on and every tool in place, so that the late stages see the
// degenerate geometry too.
Settings HostileSettings() {
  Settings settings = TestSettings();
  settings.FlgLL = 1;
  for (std::size_t tool = 1; tool <= 8; ++tool) settings.TD[tool] = std::to_string(2 * tool + 2);
  return settings;
}

// A small sound panel: a border, a rectangle, a circle and a slot.
DrawingBuilder Panel() {
  DrawingBuilder drawing;
  drawing.Rectangle(kBorder, 0, 0, 600, 400)
      .Rectangle(kRoute, 50, 50, 250, 150)
      .Arc("ROUTE2F2500T5Z12R", 400, 200, 40, 0, 180)
      .Arc("ROUTE2F2500T5Z12R", 400, 200, 40, 180, 360)
      .Polyline("ROUTE3FA1500F4000T1Z6L",
                {{100, 300, 0}, {300, 300, 1}, {300, 340, 0}, {100, 340, 1}}, true);
  return drawing;
}

const std::string& PanelDxf() {
  static const std::string text = Panel().Dxf();
  return text;
}

struct JobOutcome {
  bool aborted = false;
  std::string report;  // the one row the job left, lines separated by CR
  std::vector<std::string> failedFiles;
  std::map<std::string, std::string> programs;  // file name to contents
};

// Converts `dxf` as dir/part.dxf into dir/out/ and checks what every job
// must give, whatever its drawing.
JobOutcome ConvertHostile(const ConversionDirectory& dir, std::string_view dxf) {
  dir.Write("part.dxf", dxf);
  RecordingHost host;
  host.settings = HostileSettings();
  host.settings.GCodePath = dir.OutDir();
  JobContext job(host);
  job.FirstJobOfBatch = true;
  RunConversionJob(job, dir.Dir() + "part.dxf", "");
  job.report.ReportFlush();

  JobOutcome outcome;
  outcome.aborted = job.JobAborted;
  outcome.failedFiles = job.report.FailedFiles;
  EXPECT_EQ(host.rows.size(), 1u) << "one report row per job";
  if (!host.rows.empty()) outcome.report = host.rows.front();
  const bool completed = outcome.report.find("CONVERSION COMPLETED.") != std::string::npos;
  if (outcome.aborted) {
    EXPECT_FALSE(outcome.failedFiles.empty()) << outcome.report;
    EXPECT_FALSE(completed) << outcome.report;
  } else {
    EXPECT_TRUE(completed || outcome.report.find("Code Generation Turned Off") != std::string::npos)
        << outcome.report;
  }

  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path())) {
    const fs::path relative = fs::relative(entry.path(), dir.Path());
    const bool expected = relative == "part.dxf" || relative == "AL.PNX" || relative == "out" ||
                          relative.parent_path() == "out";
    EXPECT_TRUE(expected) << "written outside the destination: " << relative;
    if (relative.parent_path() != "out") continue;
    const std::string name = relative.filename().string();
    outcome.programs[name] = dir.Read("out/" + name);
  }
  EXPECT_EQ(completed, !outcome.programs.empty()) << outcome.report;
  for (const auto& [name, text] : outcome.programs) {
    EXPECT_TRUE(text.ends_with("\r\n")) << name;
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        ++at;
        continue;
      }
      if (c < 32 || c == 127) {
        ADD_FAILURE() << name << ": control character " << int{c} << " at " << at;
        break;
      }
    }
    const std::string upper = UpperCase(text);
    EXPECT_EQ(upper.find("NAN"), std::string::npos) << name;
    EXPECT_EQ(upper.find("INF"), std::string::npos) << name;
  }
  return outcome;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string WithLineEnds(std::string_view lineEnd) {
  return ReplaceAll(PanelDxf(), "\r\n", lineEnd);
}

// Every other line end a lone CR, the rest LF or CR LF in turn.
std::string MixedLineEnds() {
  std::string out;
  int line = 0;
  for (std::size_t at = 0; at < PanelDxf().size(); ++at) {
    if (PanelDxf().compare(at, 2, "\r\n") != 0) {
      out.push_back(PanelDxf()[at]);
      continue;
    }
    constexpr std::string_view kEnds[] = {"\r", "\n", "\r", "\r\n"};
    out += kEnds[line++ % 4];
    ++at;
  }
  return out;
}

std::string Huge(std::size_t size, char fill) { return std::string(size, fill); }

const std::string& TenMegabyteLayer() {
  static const std::string text =
      DrawingBuilder(Panel()).Line("ROUTE7" + Huge(10'000'000, 'F'), 10, 10, 20, 20).Dxf();
  return text;
}

const std::string& TenMegabyteText() {
  static const std::string text = DrawingBuilder(Panel())
                                      .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                                      .Text("NOTES", 0, 0, "DESCR=" + Huge(10'000'000, 'x'))
                                      .Dxf();
  return text;
}

const std::string& TenMegabyteNumber() {
  static const std::string text = DrawingBuilder(Panel())
                                      .Group(0, "LINE")
                                      .Group(8, kRoute)
                                      .Group(10, "0." + Huge(10'000'000, '5'))
                                      .Group(20, "7")
                                      .Dxf();
  return text;
}

// 40,000 texts: half are notes whose every one is a tag on the routing
// lines' end points, half on a plain layer.
const std::string& FortyThousandTexts() {
  static const std::string text = [] {
    DrawingBuilder drawing = Panel();
    drawing.Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS");
    for (int i = 0; i < 20'000; ++i) {
      const auto x = static_cast<float>(10 + i % 500);
      drawing.Text("NOTES", x, 20, i % 2 == 0 ? "T2F2000" : "OP 1=ROUTE9F100");
      drawing.Text("PLAIN", x, 30, "LABEL");
    }
    for (int i = 0; i < 200; ++i) {
      const auto x = static_cast<float>(10 + i);
      drawing.Line("ROUTE4F3000T3", x, 20, x + 0.5f, 25);
    }
    return drawing.Dxf();
  }();
  return text;
}

std::string Repeated(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// A truncated drawing: the panel cut at `part` of its length.
std::string Truncated(double part) {
  return PanelDxf().substr(0, static_cast<std::size_t>(part * PanelDxf().size()));
}

std::string RandomBytes(std::uint32_t seed, std::size_t size) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(byte(generator));
  return out;
}

// A sound panel with random bytes written over a few places.
std::string Scrambled(std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string out = PanelDxf();
  std::uniform_int_distribution<std::size_t> place(0, out.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 8; ++i) out[place(generator)] = static_cast<char>(byte(generator));
  return out;
}

struct HostileCase {
  std::string_view name;
  std::function<std::string()> dxf;
  std::string_view expectedLine;  // what the report must hold; empty for any outcome
};

class HostileDrawing : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDrawing, EndsWithADefinedOutcome) {
  const ConversionDirectory dir;
  const JobOutcome outcome = ConvertHostile(dir, GetParam().dxf());
  if (!GetParam().expectedLine.empty()) {
    EXPECT_NE(outcome.report.find(GetParam().expectedLine), std::string::npos) << outcome.report;
  }
}

std::string NumbersEverywhere(std::string_view number) {
  return DrawingBuilder(Panel())
      .Group(0, "LINE")
      .Group(8, kRoute)
      .Group(10, number)
      .Group(20, number)
      .Group(11, "5")
      .Group(21, number)
      .Group(0, "ARC")
      .Group(8, kRoute)
      .Group(10, "100")
      .Group(20, "100")
      .Group(40, number)
      .Group(50, number)
      .Group(51, "90")
      .Group(0, "POLYLINE")
      .Group(8, kRoute)
      .Group(66, "1")
      .Group(0, "VERTEX")
      .Group(10, "1")
      .Group(20, "1")
      .Group(42, number)
      .Group(0, "VERTEX")
      .Group(10, "9")
      .Group(20, "9")
      .Group(0, "SEQEND")
      .Dxf();
}

const std::string kEndsBeforeEndsec = "DXF file ends before the end of its ENTITIES Section";

INSTANTIATE_TEST_SUITE_P(
    Drawings, HostileDrawing,
    ::testing::Values(
        HostileCase{"Empty", [] { return std::string(); }, ""},
        HostileCase{"TruncatedInAGroup", [] { return Truncated(0.5); }, ""},
        HostileCase{"TruncatedBeforeEndsec",
                    [] { return PanelDxf().substr(0, PanelDxf().find("0\r\nENDSEC")); },
                    kEndsBeforeEndsec},
        HostileCase{"TruncatedAfterTheHeader", [] { return Truncated(0.02); }, ""},
        HostileCase{"TruncatedNearTheEnd", [] { return Truncated(0.97); }, ""},
        HostileCase{"HugeNumbers", [] { return NumbersEverywhere("1e39"); },
                    "DXF group 10 value too large at line "},
        HostileCase{"NumbersPastDouble", [] { return NumbersEverywhere("-1e400"); }, ""},
        HostileCase{"NotANumber", [] { return NumbersEverywhere("NaN"); }, ""},
        HostileCase{"Infinity", [] { return NumbersEverywhere("inf"); }, ""},
        HostileCase{"LargestSingles", [] { return NumbersEverywhere("3.4028234e38"); }, ""},
        HostileCase{"Tiny", [] { return NumbersEverywhere("1e-45"); }, ""},
        HostileCase{"WholeFieldOutOfRange",
                    [] { return DrawingBuilder(Panel()).Group(0, "LINE").Group(62, "1e9").Dxf(); },
                    "DXF group 62 value outside -32768 to 32767 at line "},
        HostileCase{"TenMegabyteLayer", [] { return TenMegabyteLayer(); }, ""},
        HostileCase{"TenMegabyteText", [] { return TenMegabyteText(); }, ""},
        HostileCase{"TenMegabyteNumber", [] { return TenMegabyteNumber(); }, ""},
        HostileCase{"TenMegabyteCodeLine",
                    [] { return PanelDxf() + Huge(10'000'000, '7') + "\r\nX\r\n"; }, ""},
        HostileCase{"FortyThousandTexts", [] { return FortyThousandTexts(); }, ""},
        HostileCase{"HundredsOfDollars",
                    [] {
                      return DrawingBuilder(Panel())
                          .Rectangle("ROUTE1T2Z5" + Repeated("$T3Z4", 300), 20, 20, 80, 80)
                          .Rectangle("EXCAV" + Repeated("$", 300), 20, 20, 80, 80)
                          .Rectangle("BORDER$" + Repeated("$F1", 300), 0, 0, 600, 400)
                          .Dxf();
                    },
                    ""},
        HostileCase{"HundredsOfTwoLetterCodes",
                    [] {
                      return DrawingBuilder(Panel())
                          .Rectangle("ROUTE1" + Repeated("FAFDFRLDRORIPDESEXOZXPYP", 30), 20, 20,
                                     80, 80)
                          .Rectangle("BORDER" + Repeated("LLULURLRFAROZ", 40), 0, 0, 600, 400)
                          .Dxf();
                    },
                    ""},
        HostileCase{"NameNoteClimbingOut",
                    [] {
                      return DrawingBuilder(Panel())
                          .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                          .Text("NOTES", 0, 0, "NAME=../../escaped")
                          .Dxf();
                    },
                    "escaped  Assigned in drawing"},
        HostileCase{"NameNoteAbsolute",
                    [] {
                      return DrawingBuilder(Panel())
                          .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                          .Text("NOTES", 0, 0, "NAME=/tmp/varnolith-hostile-absolute")
                          .Dxf();
                    },
                    "varnolith-hostile-absolute  Assigned in drawing"},
        HostileCase{"NameNoteOnlyDots",
                    [] {
                      return DrawingBuilder(Panel())
                          .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                          .Text("NOTES", 0, 0, "NAME=../..")
                          .Dxf();
                    },
                    "Program name \"../..\" in drawing is not a file name; not used"},
        HostileCase{"NameLayerWindowsPath",
                    [] { return DrawingBuilder(Panel()).Text("NAME", 0, 0, R"(..\..\WIN)").Dxf(); },
                    "USING \"WIN\" FOR THE PART NAME"},
        HostileCase{"NameLayerAbsolute",
                    [] { return DrawingBuilder(Panel()).Text("NAME", 0, 0, "/etc/passwd").Dxf(); },
                    "USING \"PASSWD\" FOR THE PART NAME"},
        HostileCase{"DescriptionWithControlCharacters",
                    [] {
                      return DrawingBuilder(Panel())
                          .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                          .Text("NOTES", 0, 0,
                                "DESCR=ROOM\x0c"
                                "2\tM2\x1b[0m\x7f")
                          .Text("GCODE1", 0, 0, "G0\x0bX1")
                          .Dxf();
                    },
                    ""},
        HostileCase{"DescriptionWithABareCr",
                    [] {
                      return DrawingBuilder(Panel())
                          .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                          .Text("NOTES", 0, 0, "DESCR=ROOM\rM2")
                          .Text("BORDER", 0, 0, "DESC ROOM\r3")
                          .Dxf();
                    },
                    ""},
        HostileCase{"DegenerateGeometry",
                    [] {
                      return DrawingBuilder(Panel())
                          .Line(kRoute, 100, 100, 100, 100)
                          .Line("ROUTE5F3000T4D8R", 120, 120, 120, 120)
                          .Arc(kRoute, 200, 200, 0, 0, 90)
                          .Arc("ROUTE6T2L", 210, 210, 0, 0, 360)
                          .Arc("ROUTE6T2L", 220, 220, 5, 45, 45)
                          .Polyline(kRoute, {{300, 300, 0}}, true)
                          .Polyline("ROUTE7T2R", {{310, 310, 1}}, false)
                          .Polyline("ROUTE7T2R", {{320, 320, 1}, {320, 320, -1}}, true)
                          .Dxf();
                    },
                    "CONVERSION COMPLETED. "},
        HostileCase{"OnlyDegenerateRoutes",
                    [] {
                      return DrawingBuilder()
                          .Rectangle(kBorder, 0, 0, 600, 400)
                          .Line(kRoute, 100, 100, 100, 100)
                          .Arc(kRoute, 200, 200, 0, 0, 90)
                          .Polyline(kRoute, {{300, 300, 0}}, true)
                          .Dxf();
                    },
                    ""},
        HostileCase{
            "DegenerateBorder",
            [] {
              return DrawingBuilder().Line(kBorder, 5, 5, 5, 5).Line(kRoute, 5, 5, 9, 9).Dxf();
            },
            ""},
        HostileCase{
            "BinaryDxf",
            [] { return std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + RandomBytes(7, 4096); },
            "Binary DXF file: save the drawing as ASCII DXF"},
        HostileCase{"RandomBytes1", [] { return RandomBytes(1, 64 * 1024); }, ""},
        HostileCase{"RandomBytes2", [] { return RandomBytes(2, 300); }, ""},
        HostileCase{"RandomBytesAfterEntities",
                    [] { return "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + RandomBytes(3, 64 * 1024); },
                    ""},
        HostileCase{"Scrambled1", [] { return Scrambled(1); }, ""},
        HostileCase{"Scrambled2", [] { return Scrambled(2); }, ""},
        HostileCase{"Scrambled3", [] { return Scrambled(3); }, ""}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
      return std::string(param.param.name);
    });

// Inputs the whole-conversion fuzzer found, each with what it broke.
struct FuzzFinding {
  std::string_view fixture;
  std::string_view failedFile;  // what the failed-files list must name
};

class FuzzFindings : public ::testing::TestWithParam<FuzzFinding> {};

TEST_P(FuzzFindings, EndWithADefinedOutcome) {
  const ConversionDirectory dir;
  const std::string dxf = ReadFixture(GetParam().fixture);
  ASSERT_FALSE(dxf.empty());
  const JobOutcome outcome = ConvertHostile(dir, dxf);
  EXPECT_TRUE(outcome.aborted) << outcome.report;
  ASSERT_EQ(outcome.failedFiles.size(), 1u) << outcome.report;
  EXPECT_TRUE(outcome.failedFiles[0].starts_with(GetParam().failedFile)) << outcome.failedFiles[0];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FuzzFindings,
                         ::testing::Values(
                             // A NAME note longer than a file name may be: the program cannot be
                             // created, and the job failed without listing its file.
                             FuzzFinding{"fuzz_name_note_too_long_for_a_file.dxf", "SIDE-L01"}));

// Line ends of any system read alike: the same program from each.
TEST(HostileLineEnds, CrOnlyAndMixedLineEndsGiveTheSameProgram) {
  const ConversionDirectory dir;
  const JobOutcome reference = ConvertHostile(dir, WithLineEnds("\n"));
  ASSERT_FALSE(reference.aborted) << reference.report;
  ASSERT_EQ(reference.programs.count("part"), 1u);
  for (const std::string& dxf : {WithLineEnds("\r"), WithLineEnds("\r\n"), MixedLineEnds()}) {
    const JobOutcome outcome = ConvertHostile(dir, dxf);
    EXPECT_EQ(outcome.report, reference.report);
    EXPECT_EQ(outcome.programs, reference.programs);
  }
}

// A name that climbs out of the destination lands inside it, as a plain name.
TEST(HostileNames, ProgramNamedByTheDrawingStaysInTheDestination) {
  const ConversionDirectory dir;
  const JobOutcome outcome =
      ConvertHostile(dir, DrawingBuilder(Panel())
                              .Text("NOTES", 0, 0, "VARNOLITH INSTRUCTIONS")
                              .Text("NOTES", 0, 0, "NAME=/tmp/varnolith-hostile-absolute")
                              .Dxf());
  EXPECT_EQ(outcome.programs.count("varnolith-hostile-absolute"), 1u) << outcome.report;
  EXPECT_FALSE(fs::exists("/tmp/varnolith-hostile-absolute"));
}

}  // namespace
}  // namespace varnolith
