#include "core/interpret/layer_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/text_utils.h"
#include "support/entity_table_builder.h"

namespace varnolith {
namespace {

// The layer as the readers see it: two-letter codes replaced, 114 characters.
std::string Replaced(const std::string& layer) {
  DrawingEntities drawing = DrawingWithLayers({layer});
  JobModel job;
  ReplaceTwoLetterCodes(drawing, job);
  return std::string(drawing.LayerOf(drawing.EntityTable[2]));
}

std::string Trimmed(const std::string& layer) { return std::string(TrimBlanks(layer)); }

const std::string kFA(1, kArcFeedChar);
const std::string kOZ(1, kOZChar);
const std::string kRO(1, kRampROChar);

TEST(TwoLetterCodes, ReplacedByBlankAndOneCharacter) {
  EXPECT_EQ(Trimmed(Replaced("ROUTEFA8000F3000")), "ROUTE " + kFA + "8000F3000");
  EXPECT_EQ(Trimmed(Replaced("ROUTEXP5YP6")), "ROUTE Z5 Z6");
  // Two FA codes need a second round.
  EXPECT_EQ(Trimmed(Replaced("ROUTEFA1FA2FA3")), "ROUTE " + kFA + "1 " + kFA + "2 " + kFA + "3");
  // ROZ is R followed by an OZ code; a later RO is still an RO code.
  EXPECT_EQ(Trimmed(Replaced("ROUTEROZ5")), "ROUTER " + kOZ + "5");
  EXPECT_EQ(Trimmed(Replaced("ROUTEROZ5RO3")), "ROUTER " + kOZ + "5 " + kRO + "3");
  // The first five characters are never codes.
  EXPECT_EQ(Trimmed(Replaced("FAROUFA1")), "FAROU " + kFA + "1");
}

TEST(TwoLetterCodes, AfterwardsNoCodeIsLeft) {
  // Every layer of up to four pieces behind the prefix, all in one drawing.
  const std::vector<std::string> pieces{"RO", "Z", "OZ", "F", "A", "D", "R", "XP", "I", "E"};
  std::vector<std::string> layers;
  std::vector<std::string> current{"ROUTE"};
  for (int length = 0; length < 4; ++length) {
    std::vector<std::string> next;
    for (const std::string& layer : current) {
      for (const std::string& piece : pieces) next.push_back(layer + piece);
    }
    layers.insert(layers.end(), next.begin(), next.end());
    current = std::move(next);
  }
  DrawingEntities drawing = DrawingWithLayers(layers);
  JobModel job;
  ReplaceTwoLetterCodes(drawing, job);
  for (std::size_t r = 2; r < drawing.EntityTable.size(); ++r) {
    const std::string layer = std::string(drawing.LayerOf(drawing.EntityTable[r]));
    for (const char* code :
         {"FA", "FD", "FR", "LD", "RO", "RI", "PD", "ES", "EX", "OZ", "XP", "YP"}) {
      EXPECT_EQ(layer.find(code, 5), std::string::npos) << layer << " keeps " << code;
    }
  }
}

struct OriginCase {
  std::vector<std::string> layers;
  bool right, top, codeOff;
};
class OriginCodes : public ::testing::TestWithParam<OriginCase> {};
TEST_P(OriginCodes, SetOriginCornerAndCodeOff) {
  DrawingEntities drawing = DrawingWithLayers(GetParam().layers);
  JobModel job;
  ReplaceTwoLetterCodes(drawing, job);
  EXPECT_EQ(job.OriginRight, GetParam().right);
  EXPECT_EQ(job.OriginTop, GetParam().top);
  EXPECT_EQ(job.CodeOff, GetParam().codeOff);
}
INSTANTIATE_TEST_SUITE_P(
    BorderLayers, OriginCodes,
    ::testing::Values(
        OriginCase{{"BORDERUR"}, true, true, false}, OriginCase{{"BORDERLLUR"}, true, true, false},
        // The order of testing decides, not the place in the name.
        OriginCase{{"BORDERURLL"}, true, true, false}, OriginCase{{"BORDERUL"}, false, true, false},
        OriginCase{{"BORDERLR"}, true, false, false}, OriginCase{{"BORDER"}, false, false, false},
        OriginCase{{"ROUTEUR", "PANELLR"}, false, false, false},
        // The last border layer with a corner code wins.
        OriginCase{{"BORDERUR", "BORDERUL", "BORDER"}, false, true, false},
        // Layers met again count again, in record order.
        OriginCase{{"BORDERUL", "BORDERUR", "BORDERUL"}, false, true, false},
        OriginCase{{"BORDERNOCODE"}, false, false, true},
        OriginCase{{"ROUTENO"}, false, false, false}));

// Readers of one layer, run after the two-letter replacement.
using Reader = double (*)(const LayerCodes&);
struct ReaderCase {
  const char* layer;
  Reader read;
  double expected;
};
class LayerReaders : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(LayerReaders, ReadTheirCode) {
  const LayerCodes codes(Replaced(GetParam().layer), "");
  EXPECT_EQ(GetParam().read(codes), GetParam().expected) << GetParam().layer;
}

double F(const LayerCodes& c) { return c.FCode(); }
double FA(const LayerCodes& c) { return c.FACode(); }
double FR(const LayerCodes& c) { return c.FRCode(); }
double FD(const LayerCodes& c) { return c.FDCode(); }
double RO(const LayerCodes& c) { return c.ROCode(); }
double RI(const LayerCodes& c) { return c.RICode(); }
double OZ(const LayerCodes& c) { return c.OZCode(); }
double K(const LayerCodes& c) { return c.KCode(); }
double D(const LayerCodes& c) { return c.DCode(); }
double Z(const LayerCodes& c) { return c.ZCode(); }
double G(const LayerCodes& c) { return c.GCode(); }
double T(const LayerCodes& c) { return c.TCode(); }
double M(const LayerCodes& c) { return c.MCode(); }
double S(const LayerCodes& c) { return c.SCode(); }

INSTANTIATE_TEST_SUITE_P(
    Feeds, LayerReaders,
    ::testing::Values(ReaderCase{"ROUTE5F12P5D18", F, 12.5}, ReaderCase{"ROUTE5F12.5D3", F, 12.5},
                      ReaderCase{"ROUTEF12", F, 12}, ReaderCase{"ROUTEF-12.5", F, -12.5},
                      ReaderCase{"ROUTEF-12.25", F, -12.25}, ReaderCase{"ROUTEF-P5", F, -0.5},
                      ReaderCase{"ROUTEF.5", F, 0.5},
                      // The P of a later code is not this number's point.
                      ReaderCase{"ROUTEF12T3P5", F, 12}, ReaderCase{"ROUTEFA8000F3000", FA, 8000},
                      ReaderCase{"ROUTEFA8000F3000", F, 3000}, ReaderCase{"ROUTEF3000", FA, 3000},
                      ReaderCase{"ROUTEFR500FD200", FR, 500},
                      ReaderCase{"ROUTEFR500FD200", FD, 200}, ReaderCase{"ROUTEFR500FD200", F, 0}));
INSTANTIATE_TEST_SUITE_P(
    RampsAndDepths, LayerReaders,
    ::testing::Values(ReaderCase{"ROUTERI", RI, 999}, ReaderCase{"ROUTERI0", RI, 0},
                      ReaderCase{"ROUTERO5", RO, 5}, ReaderCase{"ROUTERO", RO, 999},
                      ReaderCase{"ROUTEF1", RO, 0}, ReaderCase{"ROUTEOZ-5", OZ, 5},
                      ReaderCase{"ROUTEOZ", OZ, -1}, ReaderCase{"ROUTEOZ0", OZ, -1},
                      ReaderCase{"ROUTEF1", OZ, 0}, ReaderCase{"ROUTEROZ5", OZ, 5},
                      ReaderCase{"ROUTEROZ5", RO, 0}, ReaderCase{"EXCAVK3", K, 3},
                      ReaderCase{"EXCAVK-2", K, 0}, ReaderCase{"ROUTEZ5D18", Z, 5},
                      ReaderCase{"ROUTEZ5D18", D, 18}, ReaderCase{"ROUTEZ-2P5", Z, -2.5},
                      ReaderCase{"ROUTEZD", Z, 100}, ReaderCase{"ROUTEZA", Z, 97},
                      ReaderCase{"ROUTEZI", Z, 105}, ReaderCase{"ROUTEZH", Z, 0},
                      ReaderCase{"ROUTED18ZD", Z, 100}, ReaderCase{"ROUTED18ZD", D, 18},
                      // The D of a Z selector is no D code.
                      ReaderCase{"ROUTEZD", D, 0}, ReaderCase{"ROUTEZDD5", D, 5},
                      ReaderCase{"ROUTEF3000XP5", Z, 5}));
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, LayerReaders,
    ::testing::Values(ReaderCase{"ROUTE5F12P5D18", T, 0}, ReaderCase{"ROUTE40T5D18", T, 5},
                      ReaderCase{"ROUTT7", T, 7}, ReaderCase{"ROUTEG2.5", G, 2},
                      ReaderCase{"ROUTEG3.5", G, 4}, ReaderCase{"ROUTEG2T5", G, 2},
                      ReaderCase{"ROUTEM1", M, 0}, ReaderCase{"ROUTEM3", M, 3},
                      ReaderCase{"ROUTES18", S, 18000}, ReaderCase{"ROUTES24000", S, 24000},
                      ReaderCase{"ROUTES29.5", S, 29500}, ReaderCase{"ROUTES40000", S, 40000},
                      ReaderCase{"ROUTEF1", S, 0}));

TEST(LeadCode, SeenOnlyWhenPresent) {
  struct Case {
    const char* layer;
    float value;
    bool seen;
  };
  for (const Case& c : {Case{"ROUTELD", 999, true}, Case{"ROUTELD0", 999, true},
                        Case{"ROUTELD12", 12, true}, Case{"ROUTEF1", 0, false}}) {
    bool seen = false;
    EXPECT_EQ(LayerCodes(Replaced(c.layer), "").LDCode(seen), c.value) << c.layer;
    EXPECT_EQ(seen, c.seen) << c.layer;
  }
  bool seen = true;
  LayerCodes(Replaced("ROUTEF1"), "").LDCode(seen);
  EXPECT_TRUE(seen);
}

TEST(ZCodeAbsent, OnlyWithoutZ) {
  EXPECT_TRUE(LayerCodes(Replaced("ROUTEF1"), "").ZCodeAbsent());
  EXPECT_FALSE(LayerCodes(Replaced("ROUTEZ0"), "").ZCodeAbsent());
  // A Z as the text's last character reads 0 and is still present.
  const LayerCodes last("ROUTE", "Z");
  EXPECT_EQ(last.ZCode(), 0.0f);
  EXPECT_FALSE(last.ZCodeAbsent());
}

struct TextCase {
  const char* layer;
  const char* toolList;
  const char* compensation;
};
class TextReaders : public ::testing::TestWithParam<TextCase> {};
TEST_P(TextReaders, ToolListAndCompensation) {
  const LayerCodes codes(Replaced(GetParam().layer), "");
  EXPECT_EQ(codes.ToolList(), GetParam().toolList);
  EXPECT_EQ(codes.Compensation(), GetParam().compensation);
}
INSTANTIATE_TEST_SUITE_P(
    Layers, TextReaders,
    ::testing::Values(TextCase{"ROUTET1T12", "0112", ""}, TextCase{"ROUTET123", "1203", ""},
                      TextCase{"ROUTEF1", "", ""}, TextCase{"ROUTET5D18", "05", ""},
                      TextCase{"ROUTET1T2T3T4T5T6T7", "010203040506", ""},
                      TextCase{"ROUTET12:", "120:", ""}, TextCase{"ROUTER5", "", "G42 R5"},
                      TextCase{"ROUTEL", "", "G41 "}, TextCase{"ROUTER5L", "", "G41 "},
                      TextCase{"ROUTEL2P5T3", "03", "G41 R2.5"},
                      TextCase{"ROUTER.5", "", "G42 R.5"}, TextCase{"ROUTEROZ5", "", "G42 "}));

TEST(CodeOverride, ReplacesOnlyTheLettersItHolds) {
  const std::string layer = Replaced("ROUTE40F3000T5D18");
  const LayerCodes tag(layer, "T7");
  EXPECT_EQ(tag.TCode(), 7);
  EXPECT_EQ(tag.ToolList(), "07");
  EXPECT_EQ(tag.FCode(), 3000.0f);
  EXPECT_EQ(tag.DCode(), 18.0f);
  // A bare number holds no letter.
  EXPECT_EQ(LayerCodes(layer, "5").TCode(), 5);
  // Two-letter codes are not replaced in a tag: FA5000 is an F without a number.
  const LayerCodes arcFeed(layer, "FA5000");
  EXPECT_EQ(arcFeed.FCode(), 0.0f);
  EXPECT_EQ(arcFeed.FACode(), 0.0f);
  EXPECT_EQ(LayerCodes(layer, "Zd").ZCode(), 100.0f);
}

TEST(RangeProblem, NamesTheLayerAndTheCode) {
  struct Case {
    const char* layer;
    const char* problem;
  };
  for (const Case& c : {
           Case{"ROUTEG70000", "Code out of range on layer ROUTEG70000: G 70000"},
           Case{"ROUTET-40000", "Code out of range on layer ROUTET-40000: T -40000"},
           Case{"ROUTEG32767.5", "Code out of range on layer ROUTEG32767.5: G 32768"},
           Case{"ROUTEM99999", "Code out of range on layer ROUTEM99999: M 99999"},
           Case{"ROUTES1E12", "Code out of range on layer ROUTES1E12: S 1E+12"},
           Case{"ROUTEF1E39", "Code out of range on layer ROUTEF1E39: F Inf"},
           Case{"ROUTEG32767T-32768M32767S-99", ""},
           Case{"ROUTE40T5D18F3000", ""},
       }) {
    EXPECT_EQ(LayerCodes(c.layer, "").RangeProblem(), c.problem) << c.layer;
  }
  EXPECT_EQ(LayerCodes("ROUTES1E12", "").SCode(), 2147483647);
  EXPECT_EQ(Int16CodeProblem("ROUTE99999 ", "sequence number", 99999),
            "Code out of range on layer ROUTE99999: sequence number 99999");
  EXPECT_EQ(Int16CodeProblem("ROUTE5", "sequence number", 5), "");
}

TEST(HostileLayers, ReadersStayInsideTheirText) {
  std::string highBytes;
  for (int c = 128; c < 256; ++c) highBytes.push_back(static_cast<char>(c));
  std::string digits(10000, '7');
  std::string tools;
  for (int i = 0; i < 5000; ++i) tools += "T1";
  const std::vector<std::string> layers{"",
                                        "R",
                                        "ROUTE",
                                        std::string(114, '$'),
                                        std::string(10240, 'F'),
                                        std::string(10240, 'Z'),
                                        std::string(10240, 'D'),
                                        "ROUTE" + digits,
                                        "ROUTEF" + digits,
                                        "ROUTEF" + digits + ".5",
                                        "ROUTET" + tools,
                                        "ROUTE" + highBytes + highBytes,
                                        "ROUTEF",
                                        "ROUTEF.",
                                        "ROUTEFP",
                                        "ROUTEZ",
                                        "ROUTEDZD",
                                        "ROUTEF-",
                                        "ROUTEF-1e999.5e999",
                                        std::string(200, '\0')};
  for (const std::string& layer : layers) {
    for (const std::string& codeOverride : {std::string(), layer}) {
      const LayerCodes codes(layer, codeOverride);
      bool seen = false;
      // Every reader runs; the sanitizers watch the reads.
      for (const Reader read : {G, T, F, FA, FR, FD, RO, RI, OZ, K, M, S, D, Z}) {
        static_cast<void>(read(codes));
      }
      static_cast<void>(codes.LDCode(seen));
      EXPECT_LE(codes.ToolList().size(), 12u);
      EXPECT_LE(codes.Compensation().size(), 10u);
      static_cast<void>(codes.ZCodeAbsent());
      static_cast<void>(codes.RangeProblem());
    }
  }
  EXPECT_EQ(LayerCodes("ROUTET" + tools, "").ToolList(), "010101010101");
  EXPECT_NE(LayerCodes("ROUTEF" + digits, "").RangeProblem(), "");
  EXPECT_NE(LayerCodes("ROUTEF-1e999.5e999", "").RangeProblem(), "");
}

TEST(HostileLayers, ReplacementEndsOnCodeRuns) {
  std::vector<std::string> layers;
  for (const char* run : {"FA", "RO", "ROZ", "RORI", "OZ", "XP", "LDL"}) {
    std::string layer = "ROUTE";
    while (layer.size() < 114) layer += run;
    layers.push_back(layer);
  }
  layers.push_back(std::string(114, '$'));
  std::string high;
  for (int c = 128; c < 242; ++c) high.push_back(static_cast<char>(c));
  layers.push_back(high);
  DrawingEntities drawing = DrawingWithLayers(layers);
  JobModel job;
  ReplaceTwoLetterCodes(drawing, job);
  EXPECT_EQ(Trimmed(std::string(drawing.LayerOf(drawing.EntityTable[2]))).substr(0, 11),
            "ROUTE " + kFA + " " + kFA + " " + kFA);
  EXPECT_EQ(std::string(drawing.LayerOf(drawing.EntityTable[drawing.EntityTable.size() - 2])),
            high);
}

}  // namespace
}  // namespace varnolith
