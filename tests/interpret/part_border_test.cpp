#include "core/interpret/part_border.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

// The header's $INSUNITS against the unit the border's size decides: the
// size still decides, and a contradiction is warned of.
struct HeaderUnitsCase {
  std::string_view header;  // the HEADER section's groups, empty for none
  float width, height;      // of the border
  std::string_view report;
};
class HeaderUnits : public ::testing::TestWithParam<HeaderUnitsCase> {};
TEST_P(HeaderUnits, ContradictingTheSizeIsWarnedOf) {
  std::string dxf =
      DrawingBuilder().Rectangle("BORDER", 0, 0, GetParam().width, GetParam().height).Dxf();
  if (!GetParam().header.empty()) {
    dxf = "0\r\nSECTION\r\n2\r\nHEADER\r\n" + std::string(GetParam().header) + "0\r\nENDSEC\r\n" +
          dxf;
  }
  ConversionDirectory dir;
  const ConversionResult result = ConvertDrawingText(dir, dxf);
  EXPECT_FALSE(result.aborted);
  EXPECT_EQ(result.report, GetParam().report);
}
INSTANTIATE_TEST_SUITE_P(
    Drawings, HeaderUnits,
    ::testing::Values(
        HeaderUnitsCase{"9\r\n$INSUNITS\r\n70\r\n4\r\n", 600, 400,
                        "part\rCONVERSION COMPLETED.  3 Lines\r"},
        HeaderUnitsCase{"9\r\n$INSUNITS\r\n70\r\n4\r\n", 20, 10,
                        "part\r$INSUNITS says millimetres, part size says inches: converted in "
                        "inches\rCONVERSION COMPLETED.  3 Lines\r"},
        HeaderUnitsCase{"  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  9\r\n$INSUNITS\r\n 70\r\n     1\r\n",
                        600, 400,
                        "part\r$INSUNITS says inches, part size says millimetres: converted in "
                        "millimetres\rCONVERSION COMPLETED.  3 Lines\r"},
        HeaderUnitsCase{"9\r\n$INSUNITS\r\n70\r\n1\r\n", 20, 10,
                        "part\rCONVERSION COMPLETED.  3 Lines\r"},
        // Metres are neither unit a program is written in.
        HeaderUnitsCase{"9\r\n$INSUNITS\r\n70\r\n6\r\n", 20, 10,
                        "part\rCONVERSION COMPLETED.  3 Lines\r"},
        HeaderUnitsCase{"9\r\n$MEASUREMENT\r\n70\r\n1\r\n", 20, 10,
                        "part\rCONVERSION COMPLETED.  3 Lines\r"},
        HeaderUnitsCase{"", 20, 10, "part\rCONVERSION COMPLETED.  3 Lines\r"}));

}  // namespace
}  // namespace varnolith
