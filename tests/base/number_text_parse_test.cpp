#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "core/base/number_text.h"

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

// A number in a reading buffer, whatever follows it there, reads as the
// same text on its own.
TEST(DrawingNumber, BufferedReadsAlike) {
  std::mt19937_64 random(20261213);
  const std::string alphabet = "0123456789012345678901234567890123456789..--+ \tEeDx\x80\xB9\xAE/:";
  const auto pick = [&] { return alphabet[random() % alphabet.size()]; };
  for (int n = 0; n < 200000; ++n) {
    std::string buffer;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length + 8; ++i) buffer.push_back(pick());
    const std::string_view text(buffer.data(), length);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseBufferedDrawingNumber(text)),
              std::bit_cast<std::uint64_t>(ParseDrawingNumber(std::string(text))))
        << "[" << text << "] then [" << buffer.substr(length) << "]";
  }
  for (const std::string_view text :
       {"0", "-0", "12345678", "-12345678", "99999999", "1234.567", ".1234567", "1234567.", "-.5",
        "-5.", ".", "-", "-.", "..5", "5..", "1.2.3", "", "--5"}) {
    const std::string buffer = std::string(text) + "99999999";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(
                  ParseBufferedDrawingNumber(std::string_view(buffer.data(), text.size()))),
              std::bit_cast<std::uint64_t>(ParseDrawingNumber(text)))
        << text;
  }
}

}  // namespace
}  // namespace varnolith
