#include <gtest/gtest.h>

#include <cstdint>

#include "veko/text/UnicodeTable.h"

namespace veko {
namespace {

struct MappingCase {
  uint32_t c;
  uint32_t lower;
  uint32_t upper;
  uint32_t title;
};

TEST(UnicodeTable, SimpleCaseMappings) {
  const MappingCase cases[] = {
      {0x0041, 0x0061, 0x0041, 0x0041}, {0x0061, 0x0061, 0x0041, 0x0041}, {0x0030, 0x0030, 0x0030, 0x0030},
      {0x00FF, 0x00FF, 0x0178, 0x0178}, {0x0178, 0x00FF, 0x0178, 0x0178}, {0x00DF, 0x00DF, 0x00DF, 0x00DF},
      {0x03C2, 0x03C2, 0x03A3, 0x03A3}, {0x0130, 0x0069, 0x0130, 0x0130}, {0x0131, 0x0131, 0x0049, 0x0049},
      {0x01C4, 0x01C6, 0x01C4, 0x01C5}, {0x01C5, 0x01C6, 0x01C4, 0x01C5}, {0x01C6, 0x01C6, 0x01C4, 0x01C5},
      {0x017F, 0x017F, 0x0053, 0x0053}, {0x212A, 0x006B, 0x212A, 0x212A}, {0x0345, 0x0345, 0x0399, 0x0399},
      {0xFF21, 0xFF41, 0xFF21, 0xFF21}, {0x10400, 0x10428, 0x10400, 0x10400}, {0x10428, 0x10428, 0x10400, 0x10400},
      // Added after Unicode 4.0, or mapped only to later characters.
      {0x1E9E, 0x1E9E, 0x1E9E, 0x1E9E}, {0x0370, 0x0370, 0x0370, 0x0370}, {0x10A0, 0x10A0, 0x10A0, 0x10A0},
      {0x13A0, 0x13A0, 0x13A0, 0x13A0}, {0x0180, 0x0180, 0x0180, 0x0180}, {0x2C00, 0x2C00, 0x2C00, 0x2C00},
      // At and beyond the table's edge.
      {0x2FA1D, 0x2FA1D, 0x2FA1D, 0x2FA1D}, {0x2FA1E, 0x2FA1E, 0x2FA1E, 0x2FA1E},
      {0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const MappingCase& m : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << m.c);
    EXPECT_EQ(CUnicodeTable::toLower(m.c), m.lower);
    EXPECT_EQ(CUnicodeTable::toUpper(m.c), m.upper);
    EXPECT_EQ(CUnicodeTable::toTitle(m.c), m.title);
  }
}

TEST(UnicodeTable, Categories) {
  const struct {
    uint32_t c;
    uint8_t category;
  } cases[] = {
      {0x0041, 0x11},  {0x0061, 0x12},  {0x0030, 0x31},   {0x2160, 0x30},   {0x00B2, 0x30},
      {0x0020, 0x61},  {0x0009, 0x71},  {0x4E00, 0x10},   {0x4E01, 0x00},   {0x9FA5, 0x10},
      {0x9FA6, 0x00},  {0xAC00, 0x10},  {0xAC01, 0x00},   {0xD7A3, 0x10},   {0xD800, 0x73},
      {0xDFFF, 0x73},  {0xE000, 0x74},  {0xF8FF, 0x74},   {0x01C5, 0x13},   {0x02B0, 0x14},
      {0x0300, 0x21},  {0x0903, 0x22},  {0x20DD, 0x23},   {0x0021, 0x40},   {0x005F, 0x41},
      {0x002D, 0x42},  {0x0028, 0x43},  {0x0029, 0x44},   {0x00AB, 0x45},   {0x00BB, 0x46},
      {0x00A9, 0x50},  {0x002B, 0x51},  {0x0024, 0x52},   {0x005E, 0x53},   {0x2028, 0x62},
      {0x2029, 0x63},  {0x00AD, 0x72},  {0x0378, 0x00},   {0x2FA1D, 0x10},  {0x2FA1E, 0x00},
      {0xE0001, 0x72}, {0xE007F, 0x72}, {0xE0100, 0x21},  {0xE01EF, 0x21},  {0xF0000, 0x74},
      {0xFFFFD, 0x74}, {0xFFFFE, 0x00}, {0x10FFFD, 0x74}, {0x110000, 0x00}, {0xFFFFFFFFu, 0x00},
      // As Unicode 4.0 had them.
      {0x00AA, 0x12},  {0x13A0, 0x10},  {0x2183, 0x30},   {0x0237, 0x00},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << k.c);
    EXPECT_EQ(CUnicodeTable::getCategory(k.c), k.category);
  }
}

TEST(UnicodeTable, BuiltAtStartup) { EXPECT_EQ(CUnicodeTable::getLimit(), 0x2FA1Eu); }

TEST(RunLength, DecodesRunsAndSingles) {
  const uint8_t run[] = {0xC2, 0x05};
  auto three = decodeRunLengthBytes(run, 2, 3);
  ASSERT_TRUE(three);
  EXPECT_EQ(three[0], 5);
  EXPECT_EQ(three[1], 5);
  EXPECT_EQ(three[2], 5);
  EXPECT_EQ(three[3], 0); // the spare entry

  const uint8_t single[] = {0x05};
  auto one = decodeRunLengthBytes(single, 1, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one[0], 5);
  EXPECT_FALSE(decodeRunLengthBytes(single, 1, 2));

  // 0x80 0x00: a run of 65; then a single two-byte value starting at its
  // header, and a run of two of a value whose high byte is above 0x7F.
  const uint8_t longRun[] = {0x80, 0x00, 0x12, 0x34, 0x01, 0x02, 0xC1, 0x80, 0x01};
  auto shorts = decodeRunLengthShorts(longRun, sizeof longRun, 68);
  ASSERT_TRUE(shorts);
  EXPECT_EQ(shorts[0], 0x1234);
  EXPECT_EQ(shorts[64], 0x1234);
  EXPECT_EQ(shorts[65], 0x0102);
  EXPECT_EQ(shorts[66], 0x8001);
  EXPECT_EQ(shorts[67], 0x8001);
}

TEST(RunLength, RejectsCorruptInput) {
  const uint8_t cutValue[] = {0xC2};
  EXPECT_FALSE(decodeRunLengthBytes(cutValue, 1, 3));
  const uint8_t cutHeader[] = {0x80};
  EXPECT_FALSE(decodeRunLengthBytes(cutHeader, 1, 65));
  const uint8_t tooLong[] = {0xC3, 0x01};
  EXPECT_FALSE(decodeRunLengthBytes(tooLong, 2, 3));
  const uint8_t halfShort[] = {0x01};
  EXPECT_FALSE(decodeRunLengthShorts(halfShort, 1, 1));
}

// Corrupt table data leaves an empty table in which every lookup is the
// identity; the real table is rebuilt afterwards for the other tests.
TEST(UnicodeTable, CorruptDataLeavesEmptyTable) {
  const uint8_t bad[] = {0xC2};
  EXPECT_FALSE(CUnicodeTable::build(0x2FA1E, bad, 1, bad, 1, bad, 1, bad, 1, bad, 1, bad, 1, 1, 1));
  EXPECT_EQ(CUnicodeTable::getLimit(), 0u);
  EXPECT_EQ(CUnicodeTable::toLower(0x41), 0x41u);
  EXPECT_EQ(CUnicodeTable::getCategory(0x41), 0u);
  EXPECT_EQ(CUnicodeTable::getCategory(0xE0001), 0x72u);

  // A small valid table: 512 code points, one category page, one delta page
  // mapping every code point up by one (stored 15-bit).
  const uint8_t catIndex[] = {0xC3, 0x00};
  const uint8_t catPage[] = {0xFF, 0x11, 0xFF, 0x11};
  const uint8_t index[] = {0x00};
  const uint8_t deltas[] = {0x81, 0xBF, 0x00, 0x01};
  ASSERT_TRUE(CUnicodeTable::build(512, catIndex, 2, catPage, 4, index, 1, index, 1, index, 1, deltas, 4, 1, 1));
  EXPECT_EQ(CUnicodeTable::toLower(0x41), 0x42u);
  EXPECT_EQ(CUnicodeTable::getCategory(0x1FF), 0x11u);
  EXPECT_EQ(CUnicodeTable::toLower(0x200), 0x200u);

  // A negative stored delta (bit 14 set) is sign-extended.
  const uint8_t minusOne[] = {0x81, 0xBF, 0x7F, 0xFF};
  ASSERT_TRUE(CUnicodeTable::build(512, catIndex, 2, catPage, 4, index, 1, index, 1, index, 1, minusOne, 4, 1, 1));
  EXPECT_EQ(CUnicodeTable::toUpper(0x61), 0x60u);

  CUnicodeTable::clear();
  ASSERT_TRUE(buildUnicodeTable());
  EXPECT_EQ(CUnicodeTable::toLower(0x41), 0x61u);
}

} // namespace
} // namespace veko
