/*
 * Checks how parameter records that begin with their own size are copied into full-size records,
 * and how CQMXError behaves as an exception. CallerRecord supplies a patterned buffer with a
 * chosen size field, copyParamRecord turns it into the receiver's record, and the tests compare
 * fields and raw bytes. A size up to the receiver's copies that many bytes and leaves the rest
 * zero; a larger size or a null record gives zeros, and the receiver's size field is set in each
 * case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "qmx2/common/CQMXError.h"
#include "support/QmxTestSupport.h"
#include "qmx2/plugin/ParamRecords.h"

namespace qmx2::test {
namespace {

using qmx2::common::copyParamRecord;
using SSourceParams = qmx2::common::IQMXPlugin::SSourceParams;
using SFormatParams = qmx2::common::IQMXPlugin::SFormatParams;
using SObjectParams = qmx2::common::IQMXPlugin::SObjectParams;

// A caller's record as bytes: every byte set, and the size field as given,
// in a buffer large enough for any size the case names.
struct CallerRecord {
  // Aligned because the tests view this buffer as a parameter struct; 256 bytes exceed the largest
  // size used, 200.
  alignas(8) uint8_t bytes[256];
  explicit CallerRecord(uint32_t size) {
    // Byte i holds i + 1, so a copy from a wrong offset shows: offset 4 holds 5, the keepOpened
    // value the copying cases expect.
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    // Must follow the fill, which would otherwise overwrite the size field.
    std::memcpy(bytes, &size, 4);
  }
};

// The size a caller claims and the field values the copy must then hold.
struct SourceCase {
  uint32_t size;
  uint8_t keepOpened;
  int32_t sampleRate;
  int32_t channelCount;
  int32_t bytesPerSample;
  int32_t channelConfiguration;
};

class SourceRecordCopy : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceRecordCopy, CopiesWhatTheSizeFieldSaysWhenItFits) {
  const SourceCase& c = GetParam();
  CallerRecord given(c.size);
  SSourceParams own = copyParamRecord(reinterpret_cast<const SSourceParams*>(given.bytes));
  EXPECT_EQ(own.size, 32u);
  EXPECT_EQ(own.keepOpened, c.keepOpened);
  EXPECT_EQ(own.sampleRate, c.sampleRate);
  EXPECT_EQ(own.channelCount, c.channelCount);
  EXPECT_EQ(own.bytesPerSample, c.bytesPerSample);
  EXPECT_EQ(own.channelConfiguration, c.channelConfiguration);
  const auto* raw = reinterpret_cast<const uint8_t*>(&own);
  for (uint32_t i = 4; i < 32; ++i) {
    // With size 16, bytes 4 to 15 match the caller's and 16 to 31 are zero; with 200 all of them
    // are zero. The loop starts at 4 because the size field is the receiver's own, and it also
    // covers padding and fields not checked by name.
    uint8_t expected = (c.size <= 32 && i < c.size) ? given.bytes[i] : 0;
    EXPECT_EQ(raw[i], expected) << "byte " << i;
  }
}

// Reads an expected value from the same fill pattern: word(8) takes bytes 9, 10, 11, 12, which is
// 0x0C0B0A09 in little-endian order. Offsets below 4 would give the size field instead.
int32_t word(int offset) {
  CallerRecord r(0);
  int32_t v;
  std::memcpy(&v, r.bytes + offset, 4);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SourceRecordCopy,
                         ::testing::Values(SourceCase{0, 0, 0, 0, 0, 0},
                                           // size, keepOpened, sampleRate and channelCount only
                                           SourceCase{16, 5, word(8), word(12), 0, 0},
                                           SourceCase{32, 5, word(8), word(12), word(16), word(20)},
                                           // larger than the receiver: nothing is copied
                                           SourceCase{200, 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                           // GoogleTest needs unique test names within a suite, so two cases must
                           // not share a size.
                           return "Size" + std::to_string(info.param.size);
                         });

TEST(ParamRecords, NoRecordGivesAZeroRecordOfTheReceiversSize) {
  // The type is spelled out because a bare nullptr gives the template nothing to deduce it from.
  SSourceParams s = copyParamRecord<SSourceParams>(nullptr);
  SFormatParams f = copyParamRecord<SFormatParams>(nullptr);
  SObjectParams o = copyParamRecord<SObjectParams>(nullptr);
  EXPECT_EQ(s.size, 32u);
  EXPECT_EQ(f.size, 120u);
  EXPECT_EQ(o.size, 4u);
  EXPECT_EQ(s.sampleRate, 0);
  EXPECT_EQ(f.sampleRate, 0);
}

TEST(ParamRecords, FormatRecordKeepsItsVideoWordsAndRefusesLargerRecords) {
  CallerRecord full(120);
  SFormatParams own = copyParamRecord(reinterpret_cast<const SFormatParams*>(full.bytes));
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t*>(&own) + 4, full.bytes + 4, 116));
  EXPECT_EQ(own.size, 120u);
  // One byte more than the receiver's 120 is the smallest size that is refused.
  CallerRecord larger(121);
  SFormatParams none = copyParamRecord(reinterpret_cast<const SFormatParams*>(larger.bytes));
  EXPECT_EQ(none.sampleRate, 0);
  EXPECT_EQ(none.videoParameters[0], 0u);
}

TEST(ParamRecords, DefaultRecordsPutTheFormatAtItsOffsets) {
  SSourceParams s = qmx2::common::makeSourceParams(48000, 6, 3, true);
  const auto* sb = reinterpret_cast<const uint8_t*>(&s);
  EXPECT_EQ(sb[0], 32);
  EXPECT_EQ(sb[4], 1);
  // 48000 is 0xBB80, so byte 8 is 0x80 and byte 9 is 0xBB: 128 + 187 * 256.
  EXPECT_EQ(sb[8] | sb[9] << 8, 48000);
  EXPECT_EQ(sb[12], 6);
  EXPECT_EQ(sb[16], 3);
  EXPECT_EQ(s.channelConfiguration, 0);
  SFormatParams f = qmx2::common::makeFormatParams(44100, 2, 2);
  const auto* fb = reinterpret_cast<const uint8_t*>(&f);
  EXPECT_EQ(fb[0], 120);
  EXPECT_EQ(fb[96] | fb[97] << 8, 44100);
  EXPECT_EQ(fb[100], 2);
  EXPECT_EQ(fb[104], 2);
  // Everything between the size field and the sample rate at offset 96 must stay zero.
  for (int i = 4; i < 96; ++i) EXPECT_EQ(fb[i], 0) << i;
}

TEST(CQMXError, IsAnErrorOfItsOwnTypeAndClonesAsOne) {
  qmx2::common::CQMXError e(String::fromLatin1("plug-in said no"));
  EXPECT_EQ(e.getType().toStdString(), "CQMXError");
  EXPECT_EQ(e.getMessage().toStdString(), "plug-in said no");
  EXPECT_STREQ(e.what(), "plug-in said no");
  P<veko::CException> copy = e.clone();
  // The clone comes back as a base pointer; the cast fails if cloning kept only the base part.
  EXPECT_NE(dynamic_cast<qmx2::common::CQMXError*>(copy.get()), nullptr);
  EXPECT_EQ(copy->getMessage().toStdString(), "plug-in said no");
  try {
    throw qmx2::common::CQMXError(String::fromLatin1("x"));
  } catch (const veko::CError& caught) {
    EXPECT_EQ(caught.getType().toStdString(), "CQMXError");
  }
}

} // namespace
} // namespace qmx2::test

namespace qmx2::test {
namespace {

TEST(CQMXError, MakingOneWritesItsMessageToTheDebuggerOutput) {
  ::setenv("TRACKWRIGHT_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  // The handler drops the exception without printing, so the captured text can't come from the
  // catch block.
  try {
    throw qmx2::common::CQMXError(String::fromUTF8("caught and dropped \xC3\xA9"));
  } catch (const veko::CException&) {
  }
  // Ends the capture before the check, so that a failure message reaches the real stderr.
  std::string written = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TRACKWRIGHT_DEBUG_OUTPUT");
  EXPECT_NE(written.find("caught and dropped \xC3\xA9\n"), std::string::npos) << written;
}

} // namespace
} // namespace qmx2::test
