/*
 * Pins down how colour text becomes a number and which error a bad text raises. Text is written
 * red first, while the value keeps red in its lowest byte, so the digits' pairs appear reversed:
 * "#123456" gives 0x563412.
 */
#include <gtest/gtest.h>

#include "veko/errors/CException.h"
#include "veko/gui/CColor.h"

namespace veko::test {

TEST(ColorTest, ParsesHashAndSixDigitsAsRedGreenBlue) {
  struct {
    const char* text;
    uint32_t value;
  } cases[] = {{"#FF0000", 0xFF}, {"#0000ff", 0xFF0000}, {"#123456", 0x563412}, {"#00ff00", 0xFF00}, {"#000000", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CColor::parse(String::fromLatin1(c.text)).getValue(), c.value) << c.text;
  }
}

TEST(ColorTest, RejectsEveryOtherForm) {
  // "G" stops the reader after five digits.
  for (const char* text : {"FF0000", "#FFF", "#FF00001", "#12345G", "", "#", "x123456", "#12 456"}) {
    try {
      CColor::parse(String::fromLatin1(text));
      ADD_FAILURE() << "accepted " << text;
    } catch (const CParseError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "Error parsing color value.") << text;
    }
  }
}

TEST(ColorTest, NoDigitAfterTheHashRaisesTheIntegerReadersError) {
  // These have the full seven characters, so the failure comes from reading the number and its
  // error passes through unchanged. A sign does not count as a digit. A lone "#" gets the colour
  // error instead.
  for (const char* text : {"#G12345", "#-12345", "#+12345"}) {
    try {
      CColor::parse(String::fromLatin1(text));
      ADD_FAILURE() << "accepted " << text;
    } catch (const CParseError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "Error parsing integer.") << text;
    }
  }
}

TEST(ColorTest, ChannelsReadBackFromTheirBits) {
  CColor c = CColor::fromRGB(0x12, 0x34, 0x56);
  EXPECT_EQ(c.getValue(), 0x563412u);
  EXPECT_EQ(c.getRed(), 0x12);
  EXPECT_EQ(c.getGreen(), 0x34);
  EXPECT_EQ(c.getBlue(), 0x56);
}

} // namespace veko::test
