/*
 * Feeds the FFmpeg loader a WAV held in memory through a stream that throws on chosen reads or
 * seeks, and expects load() to give null rather than let the exception out. The factory sits in
 * the global stream manager, which is how a "failing:" URI reaches it. A stream takes the
 * factory's fields when it is made, so they must be set before load().
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "support/MediaFixtures.h"
#include "veko/errors/CException.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CStreamFactory.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/CURI.h"

using namespace qmx2_mediainfo_test;
using veko::P;

namespace {

// A file whose reads (or seeks) fail after the first bytes.
class FailingStream : public veko::CMemoryIOStream {
public:
  FailingStream(const std::string& bytes, int64_t readLimit, bool seeksFail)
      : readLimit(readLimit), seeksFail(seeksFail) {
    veko::CMemoryIOStream::write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The base versions are named outright: a plain seek(0) would reach the override below and
    // throw from the constructor whenever seeksFail is set.
    veko::CMemoryIOStream::seek(0);
  }
  int32_t read(void* buffer, int32_t count) override {
    // Judged by the count asked for, before any byte is handed over: with a limit of 100, a read
    // ending at 100 passes and one ending at 101 throws.
    if (getPosition() + count > readLimit) throw veko::CStreamError(veko::String::fromUTF8("read failed"));
    return veko::CMemoryIOStream::read(buffer, count);
  }
  void seek(int64_t position) override {
    if (seeksFail) throw veko::CStreamError(veko::String::fromUTF8("seek failed"));
    veko::CMemoryIOStream::seek(position);
  }

private:
  int64_t readLimit;
  bool seeksFail;
};

// Serves "failing:" URIs with the stream above.
class FailingFactory : public veko::CStreamFactory {
public:
  std::string bytes;
  int64_t readLimit = 0;
  bool seeksFail = false;

  P<veko::ISeekableInStream> tryCreateSeekableInStream(veko::IURI& uri, int32_t) override {
    if (!uri.isScheme(veko::String::fromLiteral("failing"))) return nullptr;
    return veko::makeP<FailingStream>(bytes, readLimit, seeksFail);
  }
  P<veko::IInStream> tryCreateInStream(veko::IURI&, int32_t) override { return nullptr; }
  P<veko::IResetableInStream> tryCreateResetableInStream(veko::IURI&, int32_t) override { return nullptr; }
  P<veko::IOutStream> tryCreateOutStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  P<veko::IResetableOutStream> tryCreateResetableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  P<veko::ISeekableOutStream> tryCreateSeekableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  P<veko::IIOStream> tryCreateIOStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  P<veko::IResetableIOStream> tryCreateResetableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  P<veko::ISeekableIOStream> tryCreateSeekableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
};

} // namespace

TEST(FfmpegIoCallbacks, StreamErrorsEndTheProbeWithoutCrossingFfmpeg) {
  av_log_set_level(AV_LOG_QUIET);
  TestFolder folder;
  writeWav(folder.file("tone.wav"), 44100, 2, 16, 1.0, nullptr);
  P<FailingFactory> factory = veko::makeP<FailingFactory>();
  factory->bytes = readBytes(folder.file("tone.wav"));
  veko::getStreamManager()->addStreamFactory(factory.get());
  veko::CURI uri(veko::String::fromUTF8("failing:tone.wav"));
  struct Case {
    int64_t readLimit;
    // The samples alone take 44100 x 2 x 2 = 176400 bytes, so 20000 fails in the midst of them and
    // 0 on the first byte. 1 << 30 lies far past the end, which leaves only the seeks to fail.
    bool seeksFail;
  } cases[] = {{0, false}, {100, false}, {20000, false}, {1 << 30, true}};
  for (const Case& c : cases) {
    factory->readLimit = c.readLimit;
    factory->seeksFail = c.seeksFail;
    EXPECT_FALSE(veko::makeP<qmx2::mediainfo::loader::ffmpeg::CLoader>()->load(uri)) << c.readLimit;
  }
  // The same stream without failures probes.
  factory->readLimit = 1 << 30;
  factory->seeksFail = false;
  EXPECT_TRUE(veko::makeP<qmx2::mediainfo::loader::ffmpeg::CLoader>()->load(uri));
  // The manager outlives this test, so the factory must not stay registered for later ones.
  veko::getStreamManager()->removeStreamFactory(factory.get());
}
