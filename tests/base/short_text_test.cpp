#include "core/base/short_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace varnolith {
namespace {

TEST(ShortText, ReadsBackExactlyWhatWasWritten) {
  ShortText<10> text;
  EXPECT_TRUE(text.empty());
  text = "G41 R123.4";  // the full width
  EXPECT_EQ(text, "G41 R123.4");
  text = std::string("G42\r\0", 5);
  EXPECT_EQ(text.View(), std::string_view("G42\r\0", 5));
  // A shorter text after a longer one: what is left past it is no part of it.
  ShortText<10> same;
  same = std::string("G42\r\0", 5);
  EXPECT_EQ(text, same);
  same = "G42";
  EXPECT_FALSE(text == same);
}

TEST(ShortText, RefusesTextsWiderThanTheField) {
  ShortText<10> text;
  text = "G41 R6";
  EXPECT_THROW(text = "G41 R123.45", std::length_error);
  EXPECT_EQ(text, "G41 R6");
}

}  // namespace
}  // namespace varnolith
