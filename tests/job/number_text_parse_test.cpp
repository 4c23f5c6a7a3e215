#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "core/job/number_text.h"

namespace varnolith {
namespace {

// Short plain numbers take a quicker road than long ones or exponent forms;
// both must give the correctly rounded double of the decimal text.
TEST(DrawingNumber, CorrectlyRoundedForEveryLength) {
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 50000; ++n) {
    const int length = 1 + static_cast<int>(random() % 24);
    std::string text = random() % 2 ? "-" : "";
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('0' + random() % 10));
    if (random() % 4 != 0) {
      text.insert(text.size() - static_cast<std::size_t>(random() % length), 1, '.');
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const double parsed = ParseDrawingNumber(text);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(expected)) << text;
    ASSERT_EQ(ParseDrawingNumber(" " + text + "\tE"), parsed) << text;
  }
}

TEST(DrawingNumber, QuickAndGeneralFormsAgree) {
  // Around the limits of the quick road: 2^53 and twenty-two decimals.
  for (const std::string_view text :
       {"9007199254740991", "9007199254740993", "90071992547409.93", "-0", "-0.0",
        "0.0000000000000000000001", "0.00000000000000000000001", "4.35679845813590e1",
        "123456789012345678901234567890", "0.1", "2.2250738585072014", "999999999999999",
        "9999999999999999", ".5", "5.", "-.000000000000001", "1.2.3", "."}) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ParseDrawingNumber(text)),
              std::bit_cast<std::uint64_t>(expected))
        << text;
  }
}

}  // namespace
}  // namespace varnolith
