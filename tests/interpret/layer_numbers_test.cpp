#include "core/interpret/layer_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnolith {
namespace {

// Far more layers than are remembered as recent, met in one order and
// then again in another: each keeps the number of its first meeting.
TEST(LayerNumbers, NumberTextsInTheOrderFirstMet) {
  constexpr int kLayers = 40;
  LayerPool pool;
  std::vector<LayerText> layers;
  for (int i = 0; i < kLayers; ++i) layers.push_back(pool.Intern("ROUTE" + std::to_string(i)));
  LayerNumbers numbers;
  std::vector<std::uint32_t> firstMet(kLayers);
  for (int i = 0; i < kLayers; ++i) {
    const int at = (7 * i) % kLayers;
    const LayerNumbers::Numbered numbered = numbers.Of(layers[at]);
    EXPECT_EQ(numbered.number, static_cast<std::uint32_t>(i));
    EXPECT_TRUE(numbered.added);
    firstMet[at] = numbered.number;
  }
  for (int i = 0; i < kLayers; ++i) {
    const int at = (13 * i) % kLayers;
    const LayerNumbers::Numbered numbered = numbers.Of(layers[at]);
    EXPECT_EQ(numbered.number, firstMet[at]);
    EXPECT_FALSE(numbered.added);
    EXPECT_EQ(numbers.Text(numbered.number), layers[at].View());
    EXPECT_EQ(numbers.Find(layers[at].View()), numbered.number);
  }
}

TEST(LayerNumbers, OneTextUnderTwoAddressesKeepsOneNumber) {
  LayerPool pool;
  const LayerText unset;  // a record never given a layer
  const LayerText blank = pool.Intern(FixedText<kLayerWidth>{});
  ASSERT_EQ(unset.View(), blank.View());
  ASSERT_NE(unset.View().data(), blank.View().data());

  LayerNumbers numbers;
  EXPECT_EQ(numbers.Of(pool.Intern("ROUTE1")).number, 0u);
  const LayerNumbers::Numbered first = numbers.Of(unset);
  const LayerNumbers::Numbered second = numbers.Of(blank);
  EXPECT_EQ(first.number, 1u);
  EXPECT_TRUE(first.added);
  EXPECT_EQ(second.number, 1u);
  EXPECT_FALSE(second.added);
  EXPECT_FALSE(numbers.Find("ROUTE2").has_value());
}

}  // namespace
}  // namespace varnolith
