/*
 * Tests the media file model: its default values, its handling of durations and aspect ratios, its
 * binary record and the file extension it derives. The record tests turn a file into bytes with
 * one helper and read bytes back with another, so a record can be compared, cut short or built by
 * hand. Hand-built records depend on the field order fixed by the layout test, so a change to the
 * format must be carried into that test and the damage test together.
 */
#include <gtest/gtest.h>

#include <string>

#include "qmx2/mediainfo/model/MediaCodes.h"
#include "support/ModelBuilders.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"

using namespace qmx2_mediainfo_test;
using veko::P;
using veko::String;

namespace {

// Serializes into a memory stream and copies the bytes out before the stream and its block are
// released, so the result stands on its own.
std::string recordOf(qmx2::mediainfo::IMediaFile& file) {
  P<veko::CMemoryIOStream> buffer = veko::CMemoryIOStream::create();
  P<veko::CDataOutStream> out = veko::CDataOutStream::create(buffer.get());
  file.serialize(out.get());
  P<veko::IMemoryBlock> block = buffer->getMemoryBlock();
  return std::string(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(block->getSize()));
}

// Takes damaged input too: an exception from deserialize passes through to the caller, which the
// EXPECT_THROW checks rely on.
P<CMediaFile> readRecord(const std::string& bytes) {
  P<veko::CMemoryIOStream> buffer = veko::CMemoryIOStream::create();
  buffer->write(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position behind the last byte, so without this seek the reader would start
  // at the end.
  buffer->seek(0);
  P<veko::CDataInStream> in = veko::CDataInStream::create(buffer.get());
  P<CMediaFile> file = CMediaFile::create();
  // An ASSERT macro returns without a value and would not compile in a function that returns a
  // file, hence EXPECT.
  EXPECT_TRUE(file->deserialize(in.get()));
  return file;
}

// Spells a number as the record stores it, lowest byte first: 9 becomes 09 00 00 00.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

} // namespace

TEST(MediaFile, NewFileIsEmpty) {
  P<CMediaFile> f = CMediaFile::create();
  EXPECT_EQ(f->getFormat(), 0);
  EXPECT_EQ(f->getDuration(), 0.0);
  EXPECT_TRUE(f->getAlbumName().isEmpty());
  // An unset text is empty but not null, so callers can use it without a null check.
  EXPECT_FALSE(f->getAlbumName().isNull());
  EXPECT_EQ(f->getAudioStreams()->getCount(), 0);
  EXPECT_EQ(f->getVideoStreams()->getCount(), 0);
  EXPECT_TRUE(f->getCommonFileExtension().isEmpty());
}

// Durations are cut toward zero to whole milliseconds, not rounded: 1.5005 s is 1500.5 ms and
// reads back as 1.5, and -0.0019 s is -1.9 ms and gives -0.001 rather than -0.002. Files and audio
// streams follow the same rule.
TEST(MediaFile, DurationsAreWholeMilliseconds) {
  struct Case {
    double seconds;
    double expected;
  } cases[] = {{2.5, 2.5}, {0.0004, 0.0}, {1.5005, 1.5}, {-0.0019, -0.001}, {183.0, 183.0}};
  for (const Case& c : cases) {
    P<CMediaFile> f = CMediaFile::create();
    f->setDuration(c.seconds);
    EXPECT_DOUBLE_EQ(f->getDuration(), c.expected) << c.seconds;
    P<CAudioStream> a = CAudioStream::create(0);
    a->setDuration(c.seconds);
    EXPECT_DOUBLE_EQ(a->getDuration(), c.expected);
  }
  // Numbers from the outside that are no duration become unknown.
  P<CMediaFile> f = CMediaFile::create();
  for (double bad : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    f->setDuration(bad);
    EXPECT_EQ(f->getDuration(), 0.0);
  }
}

TEST(MediaFile, AspectDenominatorReadsOneButTravelsStored) {
  P<CVideoStream> v = videoStream(0, 1, 1.0, 640, 480, 16.0, 9.0);
  // The numerator reads back as set while the display denominator reads 1.0; the 9.0 that was set
  // is reachable only through the stored getter.
  EXPECT_EQ(v->getDisplayAspectNum(), 16.0);
  EXPECT_EQ(v->getDisplayAspectDen(), 1.0);
  EXPECT_EQ(v->getStoredAspectDen(), 9.0);
}

TEST(MediaFile, RecordRoundTripIsExact) {
  P<CMediaFile> original = sampleMediaFile();
  std::string bytes = recordOf(*original);
  P<CMediaFile> copy = readRecord(bytes);
  // Writing the copy again must give identical bytes, which covers fields not checked one by one
  // below. The single checks then catch values that were swapped the same way in writing and
  // reading.
  EXPECT_EQ(recordOf(*copy), bytes);
  EXPECT_EQ(copy->getFormat(), 1);
  EXPECT_TRUE(copy->getAlbumName().equals(String(u"Album \u00e9")));
  EXPECT_TRUE(copy->getTrackPosition().equals("3/12"));
  EXPECT_TRUE(copy->getRecordedDate().equals("2001"));
  EXPECT_DOUBLE_EQ(copy->getDuration(), 183.25);
  // ASSERT stops the test here, because the getAt calls below need these elements to exist.
  ASSERT_EQ(copy->getVideoStreams()->getCount(), 1);
  ASSERT_EQ(copy->getAudioStreams()->getCount(), 2);
  auto* v = veko::castTo<CVideoStream>(copy->getVideoStreams()->getAt(0));
  EXPECT_EQ(v->getIndex(), 2);
  EXPECT_EQ(v->getWidth(), 640);
  EXPECT_DOUBLE_EQ(v->getDisplayAspectNum(), 1.777);
  EXPECT_EQ(v->getStoredAspectDen(), 9.0);
  EXPECT_EQ(audioAt(*copy, 0)->getIndex(), 0);
  EXPECT_EQ(audioAt(*copy, 1)->getIndex(), 3);
  EXPECT_EQ(audioAt(*copy, 1)->getBytesPerSample(), 3);
  EXPECT_DOUBLE_EQ(audioAt(*copy, 1)->getDuration(), 1.5);
}

TEST(MediaFile, EmptyFileRecordLayout) {
  P<CMediaFile> f = CMediaFile::create();
  f->setFormat(9);
  std::string expected = le32(9);
  // Six empty texts, each just a zero length. After them come eight zero bytes of duration and two
  // zero stream counts, 44 bytes in all with the format.
  for (int i = 0; i < 6; ++i) expected += le32(0);
  expected += std::string(8, '\0') + le32(0) + le32(0);
  EXPECT_EQ(recordOf(*f), expected);
}

// The target starts with one video and two audio streams and reads a record with none, so a reader
// that only appended would leave the old ones in place.
TEST(MediaFile, ReadingReplacesHeldStreams) {
  P<CMediaFile> target = sampleMediaFile();
  P<CMediaFile> empty = CMediaFile::create();
  std::string bytes = recordOf(*empty);
  P<veko::CMemoryIOStream> buffer = veko::CMemoryIOStream::create();
  buffer->write(bytes.data(), static_cast<int32_t>(bytes.size()));
  buffer->seek(0);
  P<veko::CDataInStream> in = veko::CDataInStream::create(buffer.get());
  target->deserialize(in.get());
  EXPECT_EQ(target->getAudioStreams()->getCount(), 0);
  EXPECT_EQ(target->getVideoStreams()->getCount(), 0);
}

TEST(MediaFile, DamagedRecordsThrowBeforeAllocating) {
  std::string good = recordOf(*sampleMediaFile());
  // Cut anywhere: the end of the stream, or a count the rest cannot hold.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, good.size() - 1}) {
    // Cuts at 0 and 3 end inside the four-byte format; the last cut removes a single byte from the
    // end of a valid record.
    EXPECT_THROW(readRecord(good.substr(0, cut)), veko::CStreamError) << cut;
  }
  P<CMediaFile> empty = CMediaFile::create();
  std::string base = recordOf(*empty);
  // Dropping the two four-byte counts leaves 36 of the 44 bytes, so each case below can add counts
  // of its own.
  std::string head = base.substr(0, base.size() - 8);  // up to the video count
  // A count the rest cannot hold, a negative count, a huge string length.
  EXPECT_THROW(readRecord(head + le32(0x7FFFFFFF) + le32(0)), veko::CStreamError);
  // As a signed 32-bit count, 0xFFFFFFFF is -1.
  EXPECT_THROW(readRecord(head + le32(0xFFFFFFFF) + le32(0)), veko::CStreamError);
  // No video, then two audio streams announced with only 28 bytes left, too few for both.
  EXPECT_THROW(readRecord(head + le32(0) + le32(2) + std::string(28, '\0')), veko::CStreamError);
  // The length follows the format directly and claims nearly 4 GB with no byte behind it.
  EXPECT_THROW(readRecord(le32(1) + le32(0xFFFFFFF0)), veko::CStreamError);
}

TEST(MediaFile, CommonFileExtensions) {
  using namespace qmx2::mediainfo;
  // One row per expected extension. The container decides first; for some containers the presence
  // of video or the codec of the first audio stream then picks the variant. MPEG audio falls back
  // to .mp1 and Ogg to .ogg when there is no audio stream, and a format without a known extension
  // gives an empty text.
  struct Case {
    int32_t format;
    bool video;
    int32_t firstAudioCodec;  // -1: no audio stream
    const char* extension;
  } cases[] = {
      {FormatMatroska, true, -1, ".mkv"},  {FormatMatroska, false, CodecVorbis, ".mka"},
      {FormatMpeg4, true, CodecAac, ".mp4"}, {FormatMpeg4, false, CodecAac, ".m4a"},
      {FormatMpegVideo, true, -1, ".mpg"}, {FormatBdav, true, -1, ".m2ts"},
      {FormatWindowsMedia, false, CodecWma, ".wma"}, {FormatWindowsMedia, true, CodecWma, ".mmv"},
      {FormatMpegAudio, false, CodecMpegLayer3, ".mp3"}, {FormatMpegAudio, false, CodecMpegLayer2, ".mp2"},
      {FormatMpegAudio, false, CodecMpegAudio, ".mp1"}, {FormatMpegAudio, false, -1, ".mp1"},
      {FormatFlac, false, CodecFlac, ".flac"}, {FormatOgg, false, CodecOpus, ".opus"},
      {FormatOgg, false, CodecVorbis, ".ogg"}, {FormatOgg, false, -1, ".ogg"}, {FormatWave, false, CodecPcm, ".wav"},
      {FormatAc3, false, -1, ".ac3"}, {FormatAiff, false, -1, ".aiff"}, {FormatAmr, false, -1, ".amr"},
      {FormatAdts, false, -1, ".dts"}, {FormatMonkeysAudio, false, -1, ".ape"}, {FormatUnknown, true, 1, ""},
      {15, false, -1, ""},
  };
  for (const Case& c : cases) {
    P<CMediaFile> f = CMediaFile::create();
    f->setFormat(c.format);
    if (c.video) f->getVideoStreams()->add(CVideoStream::create(0).get());
    if (c.firstAudioCodec >= 0) f->getAudioStreams()->add(audioStream(1, c.firstAudioCodec, 0, 0, 0, 0).get());
    EXPECT_EQ(f->getCommonFileExtension().toStdString(), c.extension) << c.format;
  }
}
