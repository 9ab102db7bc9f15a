/*
 * Encodes generated sines into temporary files through the plug-in handler, opens them again as
 * audio sources and compares PCM, length and position with the same sine computed directly.
 * Lossless formats are compared byte for byte, lossy ones by frame count. Further tests feed
 * damaged files, watch where libav's log lines go, and check the writers' extensions, size
 * estimate and bit rate. The list given to handlerFor decides which plug-ins take part, so a test
 * can force a file onto qmx2_ffmpeg or let the handler choose.
 */
#include <gtest/gtest.h>

#include "qmx2/common/MediaTypes.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/sources/IAudioInfo.h"
#include "qmx2/log/CLogManager.h"
#include "qmx2plugins/ffmpeg/CFFmpegPlugin.h"
#include "qmx2plugins/ffmpeg/FFmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}
#include "support/PluginsTestSupport.h"

namespace qmx2plugins::test {
namespace {

using qmx2::common::IAudioSource;
using qmx2::common::IQMXPlugin;

// The initialiser runs before main, so the environment is registered before GoogleTest starts any
// test; GoogleTest then owns and deletes the object.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new PluginsFolderEnvironment);

// Counted in sample frames at 44100 Hz, not in bytes: as 16-bit stereo it is 441000 * 4 = 1764000
// bytes.
constexpr int64_t TenSeconds = 441000;

// Asks for stereo with 2 bytes per sample, hence the 4 bytes per frame used throughout; a rate
// other than the file's makes the source resample. The result is null when no plug-in can open the
// file.
P<IAudioSource> openAt(qmx2::common::IPluginHandler& handler, const std::string& path, int32_t rate = 44100) {
  return handler.openAudioSourceDefault(uriOf(path).get(), rate, 2, 2, true);
}

struct SKind {
  const char* extension;
  // Frames the decoded length may differ by: one frame of the codec.
  int64_t tolerance;
  // When set, the decoded bytes must equal the generated sine, so the tolerance has to be 0 as
  // well.
  bool lossless;
};

class FFmpegRoundTrip : public ::testing::TestWithParam<SKind> {};

TEST_P(FFmpegRoundTrip, WrittenFileDecodesBackWithItsLengthRateAndChannels) {
  SKind kind = GetParam();
  TempFolder folder;
  std::string path = folder.file(std::string("sine.") + kind.extension);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  encodeSine(*handler, path, TenSeconds, 44100, 2, 2, 0.5);
  // Stops here if the encoder wrote next to nothing, so that a writing failure isn't mistaken for
  // a decoding one.
  ASSERT_GT(readFile(path).size(), 1000u);
  P<IAudioSource> source = openAt(*handler, path);
  ASSERT_TRUE(source) << kind.extension;
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_ffmpeg");
  EXPECT_EQ(source->getSampleRate(), 44100);
  EXPECT_EQ(source->getChannelCount(), 2);
  EXPECT_NEAR(source->getDuration(), 10.0, 0.1);
  Bytes pcm = readAll(*source);
  int64_t frames = static_cast<int64_t>(pcm.size()) / 4;
  // Lossy codecs work in fixed blocks, and padding may lengthen or shorten the result: for mp3
  // anything from 439848 to 442152 frames passes.
  EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(TenSeconds), static_cast<double>(kind.tolerance))
      << kind.extension;
  if (kind.lossless) {
    EXPECT_TRUE(pcm == sinePcm(TenSeconds, 44100, 2, 2)) << kind.extension;
  }
}

// The extension doubles as the test name suffix, so it may hold only letters, digits and
// underscores and must be unique in the list.
INSTANTIATE_TEST_SUITE_P(Kinds, FFmpegRoundTrip,
                         ::testing::Values(SKind{"flac", 0, true}, SKind{"wav", 0, true}, SKind{"mp3", 1152, false},
                                           SKind{"ogg", 2048, false}, SKind{"opus", 960, false},
                                           SKind{"m4a", 1024, false}, SKind{"wma", 2048, false}),
                         [](const ::testing::TestParamInfo<SKind>& info) { return std::string(info.param.extension); });

// 5.0 s * 44100 = frame 220500, which leaves 441000 - 220500 = 220500 frames to read.
TEST(FFmpegPlugin, SeekInFlacLandsOnFrame220500) {
  TempFolder folder;
  std::string path = folder.file("sine.flac");
  auto handler = handlerFor({"qmx2_ffmpeg"});
  encodeSine(*handler, path, TenSeconds, 44100, 2, 2);
  P<IAudioSource> source = openAt(*handler, path);
  ASSERT_TRUE(source);
  source->skipToTime(5.0);
  double first = -1;
  Bytes rest = readAll(*source, &first);
  EXPECT_DOUBLE_EQ(first, 5.0);
  // The last argument of sinePcm is the start frame, so a seek that is off by a single frame
  // changes the bytes and fails.
  EXPECT_TRUE(rest == sinePcm(220500, 44100, 2, 2, 220500));
  // Back again to the start.
  source->skipToTime(0.0);
  // The source has been read to its end by now; the seek must also clear that state, or nothing
  // would come back.
  EXPECT_TRUE(readAll(*source) == sinePcm(TenSeconds, 44100, 2, 2));
}

TEST(FFmpegPlugin, SeekInLossyFilesLandsWithinAFrame) {
  TempFolder folder;
  auto handler = handlerFor({"qmx2_ffmpeg"});
  for (const char* name : {"s.mp3", "s.ogg", "s.m4a"}) {
    std::string path = folder.file(name);
    encodeSine(*handler, path, TenSeconds, 44100, 2, 2);
    P<IAudioSource> source = openAt(*handler, path);
    ASSERT_TRUE(source) << name;
    source->skipToTime(5.0);
    double first = -1;
    Bytes rest = readAll(*source, &first);
    EXPECT_DOUBLE_EQ(first, 5.0) << name;
    // The reported time must be exactly 5.0 even here; only the number of frames that follow may
    // be off, by up to one 2048-frame block.
    EXPECT_NEAR(static_cast<double>(rest.size()) / 4, 220500.0, 2048.0) << name;
  }
}

TEST(FFmpegPlugin, TwentyFourBitFlacStaysExact) {
  TempFolder folder;
  std::string path = folder.file("wide.flac");
  auto handler = handlerFor({"qmx2_ffmpeg"});
  // Three bytes per sample at 48000 Hz, opened again with the same values, so neither resampling
  // nor a change of width can hide a lost low byte.
  encodeSine(*handler, path, 20000, 48000, 2, 3);
  P<IAudioSource> source = handler->openAudioSourceDefault(uriOf(path).get(), 48000, 2, 3, true);
  ASSERT_TRUE(source);
  EXPECT_TRUE(readAll(*source) == sinePcm(20000, 48000, 2, 3));
}

TEST(FFmpegPlugin, HandlerPicksByExtensionAndBothPluginsReadTheSameSamples) {
  TempFolder folder;
  std::string wav = folder.file("sine.wav");
  std::string flac = folder.file("sine.flac");
  auto both = handlerFor({"qmx2_wav", "qmx2_ffmpeg"});
  ASSERT_EQ(both->getPluginCount(), 2);
  encodeSine(*both, wav, 50000, 44100, 2, 2);
  encodeSine(*both, flac, 50000, 44100, 2, 2);
  P<IAudioSource> viaWav = openAt(*both, wav);
  P<IAudioSource> viaFlac = openAt(*both, flac);
  ASSERT_TRUE(viaWav);
  ASSERT_TRUE(viaFlac);
  EXPECT_EQ(viaWav->getPluginName().toStdString(), "qmx2_wav");
  EXPECT_EQ(viaFlac->getPluginName().toStdString(), "qmx2_ffmpeg");
  // Without qmx2_wav in the list, the same WAV file has to go through libav, which gives a second
  // reading of identical bytes.
  auto ffmpegOnly = handlerFor({"qmx2_ffmpeg"});
  P<IAudioSource> wavViaFFmpeg = openAt(*ffmpegOnly, wav);
  ASSERT_TRUE(wavViaFFmpeg);
  // Reading uses the source up, so its samples are kept for both comparisons.
  Bytes expected = readAll(*viaWav);
  EXPECT_TRUE(readAll(*viaFlac) == expected);
  EXPECT_TRUE(readAll(*wavViaFFmpeg) == expected);
  // Resampled on the way: Opus-like 48 kHz output from a 44.1 kHz file.
  P<IAudioSource> resampled = openAt(*ffmpegOnly, flac, 48000);
  ASSERT_TRUE(resampled);
  // 50000 * 48000 / 44100 is about 54421.8 frames; the resampler may round or hold back up to two.
  EXPECT_NEAR(static_cast<double>(readAll(*resampled).size()) / 4, 50000.0 * 48000 / 44100, 2);
  auto infos = resampled->getAudioStreamInfos();
  ASSERT_EQ(infos->getCount(), 1);
  // The FLAC file carries no language tag, and "und" is the ISO 639-2 code for an undetermined
  // language.
  EXPECT_EQ(infos->getAudioInfo(0)->getLanguage().toStdString(), "und");
}

TEST(FFmpegPlugin, BadFilesOfEveryKindRaiseQmxError) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context;
  auto handler = handlerFor({"qmx2_ffmpeg"}, &context);
  std::string good = folder.file("good.flac");
  encodeSine(*handler, good, 4410, 44100, 2, 2);
  Bytes goodBytes = readFile(good);
  // Calling the plug-in directly shows the exception itself; the handler, asked for the same file
  // further down, answers with null instead.
  qmx2plugins::ffmpeg::CFFmpegPlugin plugin(context.get());
  uint32_t seed = 1;
  for (const char* ext : {"flac", "mp3", "ogg", "opus", "m4a", "wma", "wav", "mka", "ape"}) {
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"random", randomBytes(20000, ++seed)},
        {"truncated", Bytes(goodBytes.begin(), goodBytes.begin() + 20)},
    };
    for (auto& [what, bytes] : cases) {
      std::string path = folder.file(what + "." + ext);
      writeFile(path, bytes);
      IQMXPlugin::SSourceParams params = qmx2::common::makeSourceParams(44100, 2, 2, true);
      EXPECT_THROW(plugin.tryCreateSource(uriOf(path).get(), qmx2::common::MediaAudioSource, true, &params),
                   qmx2::common::CQMXError)
          << what << "." << ext;
      EXPECT_FALSE(openAt(*handler, path)) << what << "." << ext;
    }
  }
  // A FLAC file named .mp3 still reads: the content decides, not the name.
  std::string renamed = folder.file("flac.mp3");
  writeFile(renamed, goodBytes);
  P<IAudioSource> source = openAt(*handler, renamed);
  ASSERT_TRUE(source);
  EXPECT_EQ(readAll(*source).size(), 4410u * 4);
}

TEST(FFmpegPlugin, LibavLogLinesGoIntoTheFrameworkLogAtTheirLevelsNotToTheTerminal) {
  TempFolder folder;
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<qmx2::common::ILogManager> log = qmx2::common::createLogManager(lit("log"));
  // The lowest level has to pass, or the framework log would drop libav's quieter lines before the
  // test could find them.
  log->setLogLevel(qmx2::common::FrameworkLogDebug);
  context->setLogManager(log.get());
  {
    // The plug-in lives only in this block: its constructor routes libav's log to the context, and
    // its destruction at the closing brace ends that.
    qmx2plugins::ffmpeg::CFFmpegPlugin plugin(context.get());
    // Text under an MP3 name: libav says it detected MP3 with a low score.
    std::string path = folder.file("text.mp3");
    writeFile(path, Bytes(3000, 'a'));
    IQMXPlugin::SSourceParams params = qmx2::common::makeSourceParams(44100, 2, 2, true);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(plugin.tryCreateSource(uriOf(path).get(), qmx2::common::MediaAudioSource, true, &params),
                 qmx2::common::CQMXError);
    // With a null context libav adds no "[name @ address]" prefix, so this checks a plain line and
    // its formatted argument.
    av_log(nullptr, AV_LOG_ERROR, "an error line %d\n", 7);
    // Capturing ends before the first check, so that failure messages reach the real terminal.
    std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, terminal.find("[mp3 @")) << terminal;
    EXPECT_EQ(std::string::npos, terminal.find("an error line")) << terminal;
    std::string xml = log->getXml().toStdString();
    EXPECT_NE(std::string::npos, xml.find("[mp3 @ 0x")) << xml;
    EXPECT_NE(std::string::npos, xml.find("an error line 7")) << xml;
  }
  // Once its plug-in is gone, the context's log takes no more lines.
  log->clear();
  av_log(nullptr, AV_LOG_ERROR, "after the plug-in\n");
  EXPECT_EQ(std::string::npos, log->getXml().toStdString().find("after the plug-in"));

  const struct {
    int av;
    int framework;
  } levels[] = {{AV_LOG_PANIC, qmx2::common::FrameworkLogError},     {AV_LOG_FATAL, qmx2::common::FrameworkLogError},
                {AV_LOG_ERROR, qmx2::common::FrameworkLogError},     {AV_LOG_WARNING, qmx2::common::FrameworkLogWarning},
                {AV_LOG_INFO, qmx2::common::FrameworkLogInfo},       {AV_LOG_VERBOSE, qmx2::common::FrameworkLogDebug},
                {AV_LOG_DEBUG, qmx2::common::FrameworkLogDebug},     {AV_LOG_TRACE, qmx2::common::FrameworkLogDebug}};
  // libav's levels grow as importance falls; panic, fatal and error share one framework level, and
  // everything from verbose down becomes debug.
  for (const auto& l : levels) EXPECT_EQ(l.framework, qmx2plugins::ffmpeg::frameworkLevelOf(l.av)) << l.av;
}

TEST(FFmpegPlugin, WritersByExtensionAndTheirEstimates) {
  auto handler = handlerFor({"qmx2_ffmpeg"});
  P<IQMXPlugin> plugin = handler->getPlugin(0);
  EXPECT_EQ(plugin->getValidTypes(), 19);
  auto writers = plugin->getValidExtensions(qmx2::common::MediaAudioFormat);
  std::vector<std::string> names;
  for (int32_t i = 0; i < writers->getCount(); ++i) names.push_back(writers->getExtension(i).toStdString());
  // The comparison includes the order, so reordering the plug-in's writer list fails here too.
  EXPECT_EQ(names, (std::vector<std::string>{"flac", "mp3", "ogg", "oga", "opus", "m4a", "wma", "wav"}));
  TempFolder folder;
  // No writer is listed for ape, so the handler has no format to offer and returns null.
  EXPECT_FALSE(handler->createAudioFormatDefault(uriOf(folder.file("x.ape")).get(), 44100, 2, 2, 0));
  P<qmx2::common::IAudioFormat> mp3 = handler->createAudioFormatDefault(uriOf(folder.file("x.mp3")).get(), 44100, 2, 2, 0);
  ASSERT_TRUE(mp3);
  mp3->setAudioBitRate(128, 0, 0);
  // The rate is set in kilobits: 128000 bits * 60 s / 8 = 960000 bytes.
  EXPECT_EQ(mp3->getEstimatedSizeBytes(60.0), 60 * 128000 / 8);
}

TEST(FFmpegPlugin, BitRateReachesTheEncoder) {
  TempFolder folder;
  auto handler = handlerFor({"qmx2_ffmpeg"});
  std::string low = folder.file("low.mp3");
  std::string high = folder.file("high.mp3");
  encodeSine(*handler, low, TenSeconds, 44100, 2, 2, 0, 64);
  encodeSine(*handler, high, TenSeconds, 44100, 2, 2, 0, 256);
  // Ten seconds at 64 kbit/s are 80000 bytes, at 256 kbit/s 320000. The accepted ranges lie far
  // apart, so an encoder that ignored the rate would fail at least one check.
  EXPECT_NEAR(static_cast<double>(readFile(low).size()), 10 * 64000 / 8, 4000);
  EXPECT_NEAR(static_cast<double>(readFile(high).size()), 10 * 256000 / 8, 8000);
}

} // namespace
} // namespace qmx2plugins::test
