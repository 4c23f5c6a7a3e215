#include "core/output/program_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace varnolith {
namespace {

struct WordCase {
  std::string line;
  char letter;
  double value;
};
class ReadWordNumbers : public ::testing::TestWithParam<WordCase> {};
TEST_P(ReadWordNumbers, NumberAfterTheLetter) {
  EXPECT_EQ(ReadWordNumber(GetParam().line, GetParam().letter), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Cases, ReadWordNumbers,
                         ::testing::Values(WordCase{"G1 X10 Y5", 'X', 10},
                                           WordCase{"G88 F 2000T3S 18000G41 R6 X0 Y0", 'T', 3},
                                           WordCase{"G88 F 2000T3S 18000G41 R6 X0 Y0", 'G', 88},
                                           WordCase{"G2 X10 Y0 I 5 J-2.5", 'I', 5},
                                           WordCase{"G2 X10 Y0 I 5 J-2.5", 'J', -2.5},
                                           WordCase{"G1 X1.5E2 Y0", 'X', 150},
                                           WordCase{"G1 X-.5 Y0", 'X', -0.5},
                                           WordCase{"G1 X Y5", 'X', 0}, WordCase{"X1 X2", 'X', 1},
                                           WordCase{"G88 T05M66 X0", 'M', 66},
                                           WordCase{"G71 X600 Y400", 'M', 0}));

}  // namespace
}  // namespace varnolith
