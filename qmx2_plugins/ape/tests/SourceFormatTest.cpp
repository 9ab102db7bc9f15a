/*
 * Tests the framework's reader and writer of ape files, CApeSource and CApeFormat. Some reader
 * tests use a fake decompressor whose samples carry their block number, so chunk sizes, timestamps
 * and seek targets can be checked without a file. The others read files the writer has just made,
 * which in most cases FFmpeg has decoded first. Both classes can take a factory for their codec
 * object, which is how the fakes get in, and both must be opened before samples pass through them.
 */
#include "ApeTestSupport.h"

#include "apesdk/ApeErrors.h"
#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2plugins/ape/CApeFormat.h"
#include "qmx2plugins/ape/CApeSource.h"
#include "qmx2plugins/ape/CQMXEOFError.h"
#include "veko/memory/CMemoryBlock.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;
using qmx2plugins::test::uriOf;
using veko::P;

const veko::String Name = veko::String::fromLatin1("qmx2_ape");

// A decompressor of `total` blocks of 16-bit stereo at 44100 Hz whose
// samples count the block; it records its seeks.
class CTestDecompress : public APE::IAPEDecompress {
public:
  // The vector belongs to the test and must outlive this object, which writes to it at each seek.
  CTestDecompress(int64_t t, std::vector<int64_t>* s) : total(t), seeks(s) {}
  int GetData(unsigned char* buffer, int64_t blocks, int64_t* got) override {
    // Near the end fewer blocks come back than were asked for: with a total of 5000 and the
    // position at 4096, a request for 2048 gives 904. At the end the count is 0 and the result is
    // still success.
    int64_t n = std::min(blocks, total - position);
    for (int64_t i = 0; i < n; ++i) {
      // Keeps the low 16 bits of the block number, so the value starts again at 0 after 65535.
      // Both channels get the same value.
      auto v = static_cast<uint16_t>(position + i);
      for (int c = 0; c < 2; ++c) {
        buffer[4 * i + 2 * c] = static_cast<unsigned char>(v);
        buffer[4 * i + 2 * c + 1] = static_cast<unsigned char>(v >> 8);
      }
    }
    position += n;
    *got = n;
    return 0;
  }
  int Seek(int64_t block) override {
    seeks->push_back(block);
    position = block;
    return 0;
  }
  int64_t GetInfo(APE::APE_DECOMPRESS_FIELDS field, int64_t, int64_t) override {
    switch (field) {
    case APE::APE_INFO_SAMPLE_RATE:
      return 44100;
    case APE::APE_INFO_CHANNELS:
      return 2;
    case APE::APE_INFO_BYTES_PER_SAMPLE:
      return 2;
    case APE::APE_INFO_BLOCK_ALIGN:
      return 4;
    case APE::APE_INFO_LENGTH_MS:
      // Whole milliseconds, rounded down: 5000 blocks are 113 ms.
      return total * 1000 / 44100;
    case APE::APE_DECOMPRESS_CURRENT_MS:
      return position * 1000 / 44100;
    default:
      return -1;
    }
  }
  int64_t total, position = 0;
  std::vector<int64_t>* seeks;
};

// The factory ignores the CIO it is handed, so the path needs no file behind it.
P<CApeSource> testSource(qmx2::common::IQMXContext* context, int64_t total, std::vector<int64_t>* seeks) {
  return veko::makeP<CApeSource>(context, Name, uriOf("/nowhere/test.ape").get(), 44100, 2, 2,
                                 [=](APE::CIO*) { return new CTestDecompress(total, seeks); });
}

TEST(ApeSource, ChunksOfAtMost2048FramesThenEndOfStream) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  std::vector<int64_t> seeks;
  P<CApeSource> source = testSource(context.get(), 5000, &seeks);
  // The length comes from the decompressor, so it is zero until open has made one.
  EXPECT_EQ(0.0, source->getDuration());
  EXPECT_THROW(source->getNextAudioChunk(), qmx2::common::CQMXError);
  source->open();
  EXPECT_TRUE(source->isOpened());
  EXPECT_DOUBLE_EQ((5000 * 1000 / 44100) / 1000.0, source->getDuration());
  EXPECT_EQ(100, source->getBufferStatus());
  EXPECT_EQ(3, source->getChannelConfiguration());
  std::vector<int32_t> sizes;
  std::vector<double> stamps;
  // The first call after the last sample returns null, which ends this loop. The call after that
  // one throws.
  while (P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk()) {
    sizes.push_back(chunk->getSize());
    stamps.push_back(chunk->getTimestamp());
  }
  // 5000 blocks are 2048, 2048 and 904, with 4 bytes to a block.
  EXPECT_EQ((std::vector<int32_t>{2048 * 4, 2048 * 4, 904 * 4}), sizes);
  EXPECT_EQ(0.0, stamps[0]);
  // A chunk is stamped with the time of its first block. Block 2048 is at 46 ms after rounding
  // down, so the stamp is 0.046.
  EXPECT_DOUBLE_EQ((2048 * 1000 / 44100) / 1000.0, stamps[1]);
  EXPECT_TRUE(source->isEOF());
  EXPECT_THROW(source->getNextAudioChunk(), qmx2::common::CQMXEOFError);
  try {
    source->getNextAudioChunk();
  } catch (const veko::CException& e) {
    EXPECT_EQ("CApeSource::getNextAudioChunk()", e.getMessage().toStdString());
    // The end of the stream is not a framework error, so a handler for CQMXError does not catch
    // it. The clone must keep the derived type, or a copied error would no longer be known as the
    // end.
    EXPECT_FALSE(dynamic_cast<const qmx2::common::CQMXError*>(&e));
    EXPECT_TRUE(dynamic_cast<qmx2::common::CQMXEOFError*>(e.clone().get()));
  }
  // Readable again after a skip to the start.
  source->skipToTime(0);
  EXPECT_FALSE(source->isEOF());
  ASSERT_TRUE(source->getNextAudioChunk());
}

TEST(ApeSource, StartTimeSeeksToItsFrame) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  std::vector<int64_t> seeks;
  P<CApeSource> source = testSource(context.get(), 44100 * 20, &seeks);
  source->setStartTime(10.0);
  source->open();
  // 10 seconds at 44100 Hz is block 441000, and open makes just this one seek.
  EXPECT_EQ(std::vector<int64_t>{441000}, seeks);
  EXPECT_EQ(10.0, source->getStartTime());
  P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  EXPECT_DOUBLE_EQ(10.0, chunk->getTimestamp());
  // 441000 less six times 65536 is 47784, the value the fake stores for this block.
  EXPECT_EQ(static_cast<uint16_t>(441000), chunk->getData()[0] | (chunk->getData()[1] << 8));
  source->close();
  EXPECT_FALSE(source->isOpened());
}

TEST(ApeSource, ANonApeFileGivesTheFrameworkError) {
  TempFolder folder;
  std::string path = folder.file("x.ape");
  qmx2plugins::test::writeFile(path, qmx2plugins::test::randomBytes(3000, 9));
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<CApeSource> source = veko::makeP<CApeSource>(context.get(), Name, uriOf(path).get(), 44100, 2, 2);
  // The failure comes from open and not from construction, and it must leave the source closed.
  EXPECT_THROW(source->open(), qmx2::common::CQMXError);
  EXPECT_FALSE(source->isOpened());
  P<CApeSource> missing =
      veko::makeP<CApeSource>(context.get(), Name, uriOf(folder.file("none.ape")).get(), 44100, 2, 2);
  EXPECT_THROW(missing->open(), qmx2::common::CQMXError);
}

// Writes pcm through CApeFormat in pieces of 4096 frames and returns what FFmpeg reads from the
// file.
Bytes writeThroughFormat(qmx2::common::IQMXContext* context, const std::string& path, const Bytes& pcm, int32_t rate,
                         int channels, int bytes) {
  P<CApeFormat> format = veko::makeP<CApeFormat>(context, Name, uriOf(path).get(), rate, channels, bytes);
  format->open();
  const size_t piece = 4096 * static_cast<size_t>(channels * bytes);
  for (size_t at = 0; at < pcm.size(); at += piece) {
    // The last piece is shorter: 300000 frames are 73 pieces and 992 frames.
    size_t n = std::min(piece, pcm.size() - at);
    P<veko::IMemoryBlock> block = veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(n), pcm.data() + at);
    format->writeAudioChunk(qmx2::audio::createAudioChunk(0, block.get()).get());
  }
  // Must come before decoding, because close is what finishes the compressed file.
  format->close();
  return decodeWithFFmpeg(path);
}

// Reads up to the null chunk that marks the end. The source must be open, and calling this again
// without a skip would throw.
Bytes readSource(qmx2::common::IAudioSource& source) {
  Bytes out;
  while (P<qmx2::audio::IAudioChunk> chunk = source.getNextAudioChunk()) {
    out.insert(out.end(), chunk->getData(), chunk->getData() + chunk->getSize());
  }
  return out;
}

TEST(ApeFormat, WritesWhatFFmpegAndTheSourceReadBack) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  struct SCase {
    int32_t rate;
    int channels, bytes;
  };
  for (SCase c : {SCase{44100, 2, 2}, SCase{48000, 1, 2}, SCase{44100, 2, 3}, SCase{48000, 1, 1}}) {
    std::string path = folder.file("w" + std::to_string(c.rate) + std::to_string(c.channels) + std::to_string(c.bytes) + ".ape");
    // 300000 frames run just past the first file frame of 294912, so its border is covered too.
    Bytes pcm = makePcm(Signal::Music, 300000, c.rate, c.channels, c.bytes, 4);
    EXPECT_EQ(pcm, writeThroughFormat(context.get(), path, pcm, c.rate, c.channels, c.bytes)) << path;
    // With zeros for rate, channels and width the source delivers the file's own format, so its
    // bytes can be compared with pcm directly.
    P<CApeSource> source = veko::makeP<CApeSource>(context.get(), Name, uriOf(path).get(), 0, 0, 0);
    source->open();
    EXPECT_EQ(c.rate, source->getSampleRate());
    EXPECT_EQ(pcm, readSource(*source)) << path;
  }
}

TEST(ApeFormat, SeekingIntoTheFileLandsOnTheFrame) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  std::string path = folder.file("s.ape");
  const int64_t frames = 44100 * 15;
  Bytes pcm = makePcm(Signal::Music, frames, 44100, 2, 2, 8);
  ASSERT_EQ(pcm, writeThroughFormat(context.get(), path, pcm, 44100, 2, 2));
  P<CApeSource> source = veko::makeP<CApeSource>(context.get(), Name, uriOf(path).get(), 44100, 2, 2);
  source->open();
  // The length is counted in milliseconds, hence the tolerance of one.
  EXPECT_NEAR(15.0, source->getDuration(), 0.001);
  source->skipToTime(7.5);
  P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  EXPECT_DOUBLE_EQ(7.5, chunk->getTimestamp());
  // 7.5 seconds is frame 330750, which lies inside the second file frame, and byte 1323000 of the
  // PCM. A seek that stopped at the frame border would deliver frame 294912 instead.
  const int64_t at = static_cast<int64_t>(7.5 * 44100) * 4;
  EXPECT_TRUE(std::equal(chunk->getData(), chunk->getData() + chunk->getSize(), pcm.begin() + at));
}

TEST(ApeFormat, MonoAskedAsStereoIsConverted) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  std::string path = folder.file("m.ape");
  Bytes pcm = makePcm(Signal::Sine, 10000, 44100, 1, 2, 1);
  ASSERT_EQ(pcm, writeThroughFormat(context.get(), path, pcm, 44100, 1, 2));
  // The file has one channel and the source is asked for two, so it has to convert.
  P<CApeSource> source = veko::makeP<CApeSource>(context.get(), Name, uriOf(path).get(), 44100, 2, 2);
  source->open();
  EXPECT_EQ(2, source->getChannelCount());
  EXPECT_EQ(3, source->getChannelConfiguration());
  Bytes out = readSource(*source);
  // The framework's converter holds back its resampler's few frames and
  // may round by one step.
  EXPECT_NEAR(static_cast<double>(pcm.size() * 2), static_cast<double>(out.size()), 4 * 64);
  auto at = [](const Bytes& b, size_t i) { return static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
  // Mono sample i has to appear twice, as samples 2i and 2i + 1 of the stereo output.
  for (size_t i = 0; i < 1000; ++i) {
    EXPECT_NEAR(at(pcm, i), at(out, 2 * i), 1) << i;
    EXPECT_NEAR(at(pcm, i), at(out, 2 * i + 1), 1) << i;
  }
}

// Starts without complaint and then fails at each write and at the finish, so that open succeeds
// and the errors of writeAudioChunk and close can be seen.
class CFailingCompress : public APE::IAPECompress {
public:
  int StartEx(APE::CIO*, const APE::WAVEFORMATEX*, int64_t, int, const void*, int64_t) override { return 0; }
  int AddData(const unsigned char*, int64_t) override { return APE::ErrorIoWrite; }
  int Finish(const unsigned char*, int64_t, int64_t) override { return APE::ErrorIoWrite; }
  int Kill() override { return 0; }
};

// Returns the text of a CQMXError. An exception of another type passes through and fails the test,
// and the fixed text at the end makes a missing throw readable in the comparison.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const qmx2::common::CQMXError& e) {
    return e.getMessage().toStdString();
  }
  return "(nothing thrown)";
}

TEST(ApeFormat, TextsOfItsErrors) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<CApeFormat> format = veko::makeP<CApeFormat>(context.get(), Name, uriOf(folder.file("a.ape")).get(), 44100, 2, 2);
  format->close(); // never opened: nothing
  EXPECT_EQ(-1, format->getEstimatedSizeBytes(100.0));
  EXPECT_EQ("error during APE encoding", messageOf([&] { format->writeAudioChunk(nullptr); }));
  format->open();
  EXPECT_EQ(16, format->getWaveFormat().wBitsPerSample);
  EXPECT_EQ(2, format->getWaveFormat().nChannels);
  EXPECT_EQ(44100u, format->getWaveFormat().nSamplesPerSec);
  EXPECT_EQ("format is already open", messageOf([&] { format->open(); }));
  format->close();
  EXPECT_FALSE(format->isOpened());

  // Four bytes a sample is a width the compressor refuses. open puts the error code into its text
  // and leaves the writer closed, and the close further down must then be harmless.
  P<CApeFormat> wide = veko::makeP<CApeFormat>(context.get(), Name, uriOf(folder.file("b.ape")).get(), 44100, 2, 4);
  EXPECT_EQ("could not create ape compressor: Errorcode: 1002", messageOf([&] { wide->open(); }));
  EXPECT_FALSE(wide->isOpened());
  wide->close();

  P<CApeFormat> failing = veko::makeP<CApeFormat>(context.get(), Name, uriOf(folder.file("c.ape")).get(), 44100, 2, 2,
                                                  [] { return new CFailingCompress(); });
  failing->open();
  Bytes pcm(64, 1);
  P<veko::IMemoryBlock> block = veko::makeP<veko::CMemoryBlock>(64, pcm.data());
  EXPECT_EQ("error during APE encoding",
            messageOf([&] { failing->writeAudioChunk(qmx2::audio::createAudioChunk(0, block.get()).get()); }));
  // 1001 is the ErrorIoWrite returned by Finish. A close that fails this way leaves the writer
  // marked as open.
  EXPECT_EQ("could not finish ape compressor: Errorcode: 1001", messageOf([&] { failing->close(); }));
  EXPECT_TRUE(failing->isOpened());
  // Its destructor closes again and keeps the failure to itself.
}

} // namespace
} // namespace qmx2::ape::test
