/*
 * Tests the FFmpeg loader on two levels: its mapping functions, called directly with constants,
 * and whole probes of short files encoded into a test folder. A probe turns the path into a file
 * URI and loads it with a fresh loader. The files are written with tags, yet this back end is
 * expected to report neither container nor tags, only streams and durations.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "qmx2/mediainfo/loader/ffmpeg/CodecMaps.h"
#include "qmx2/mediainfo/model/MediaCodes.h"
#include "support/MediaFixtures.h"
#include "support/ModelBuilders.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

using namespace qmx2_mediainfo_test;
using namespace qmx2::mediainfo;
using qmx2::mediainfo::loader::ffmpeg::CLoader;
using veko::P;
using veko::String;

namespace {

veko::CURI uriOf(const std::string& path) { return veko::CURI(String::fromUTF8(("file://" + path).c_str())); }

const Tags SampleTags{"The Album", "The Artist", "The Title", "7", "Jazz", "1999"};

class FfmpegBackEnd : public ::testing::Test {
protected:
  // FFmpeg's log level is global to the process, so it stays quiet after the fixture is gone.
  void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
  TestFolder folder;

  P<IMediaFile> probe(const std::string& path) {
    veko::CURI uri = uriOf(path);
    return veko::makeP<CLoader>()->load(uri);
  }

  // Every probe through this back end: no container code, no tags.
  void expectNoContainerFacts(IMediaFile& f) {
    EXPECT_EQ(f.getFormat(), FormatUnknown);
    EXPECT_TRUE(f.getCommonFileExtension().isEmpty());
    EXPECT_TRUE(f.getAlbumName().isEmpty());
    EXPECT_TRUE(f.getArtistName().isEmpty());
    EXPECT_TRUE(f.getGenre().isEmpty());
  }
};

} // namespace

TEST(FfmpegMaps, CodecIdentifiersByName) {
  // Several identifiers fold into one code: H.263 and MS-MPEG4 v3 count as MPEG-4 Visual, and an
  // MPEG-2 transport stream as MPEG video. The PCM rows mark the limits of that group, as 64-bit
  // float is in it and 64-bit integer is not. What has no code, such as HEVC, must come out as
  // CodecUnknown.
  struct Case {
    int32_t id;
    int32_t code;
  } cases[] = {{AV_CODEC_ID_H264, CodecAvc},        {AV_CODEC_ID_AAC, CodecAac},
               {AV_CODEC_ID_PCM_S16LE, CodecPcm},   {AV_CODEC_ID_PCM_LXF, CodecPcm},
               {AV_CODEC_ID_PCM_F64LE, CodecPcm},   {AV_CODEC_ID_PCM_S64LE, CodecUnknown},
               {AV_CODEC_ID_MPEG2VIDEO, CodecMpegVideo}, {AV_CODEC_ID_MPEG2TS, CodecMpegVideo},
               {AV_CODEC_ID_MP2, CodecMpegAudio},   {AV_CODEC_ID_VC1, CodecVc1},
               {AV_CODEC_ID_WMAV2, CodecWma},       {AV_CODEC_ID_AC3, CodecAc3},
               {AV_CODEC_ID_H263, CodecMpeg4Visual}, {AV_CODEC_ID_MSMPEG4V3, CodecMpeg4Visual},
               {AV_CODEC_ID_FLAC, CodecFlac},       {AV_CODEC_ID_VORBIS, CodecVorbis},
               {AV_CODEC_ID_MP3, CodecMpegLayer3},  {AV_CODEC_ID_AMR_WB, CodecAmr},
               {AV_CODEC_ID_OPUS, CodecOpus},       {AV_CODEC_ID_MJPEGB, CodecJpeg},
               {AV_CODEC_ID_HEVC, CodecUnknown},    {AV_CODEC_ID_NONE, CodecUnknown}};
  for (const Case& c : cases) EXPECT_EQ(loader::ffmpeg::codecFromCodecId(c.id), c.code) << c.id;
}

TEST(FfmpegMaps, BytesPerSampleAndAspect) {
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_U8P), 1);
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_S16P), 2);
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_FLTP), 4);
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_DBL), 8);
  // A 64-bit integer sample is eight bytes wide, but the map does not cover it and answers 0, just
  // as for no format at all.
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_S64), 0);
  EXPECT_EQ(loader::ffmpeg::bytesPerSampleFromSampleFormat(AV_SAMPLE_FMT_NONE), 0);
  // Width times pixel width over height times pixel height: 11520 / 8640, which is 4:3 although
  // 720 x 576 is 5:4.
  EXPECT_DOUBLE_EQ(loader::ffmpeg::displayAspect(720, 576, 16, 15), 720.0 * 16 / (576.0 * 15));
  EXPECT_DOUBLE_EQ(loader::ffmpeg::displayAspect(640, 480, 1, 1), 4.0 / 3.0);
  // FFmpeg gives a pixel aspect of 0 when it is unknown. That and a zero height both yield 0.0, so
  // a caller never sees an infinite ratio.
  EXPECT_EQ(loader::ffmpeg::displayAspect(640, 480, 0, 1), 0.0);
  EXPECT_EQ(loader::ffmpeg::displayAspect(640, 0, 1, 1), 0.0);
}

TEST_F(FfmpegBackEnd, Wave) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 44100, 2, 16, 1.0, &SampleTags);
  P<IMediaFile> f = probe(path);
  // Fatal, because the lines below dereference the pointer.
  ASSERT_TRUE(f);
  expectNoContainerFacts(*f);
  // 0.002 s is about 88 samples at 44100 Hz.
  EXPECT_NEAR(f->getDuration(), 1.0, 0.002);
  ASSERT_EQ(f->getAudioStreams()->getCount(), 1);
  IAudioStream* a = audioAt(*f, 0);
  EXPECT_EQ(a->getCodecID(), CodecPcm);
  EXPECT_EQ(a->getSampleRate(), 44100);
  EXPECT_EQ(a->getChannelCount(), 2);
  EXPECT_EQ(a->getBytesPerSample(), 2);
  EXPECT_NEAR(a->getDuration(), 1.0, 0.002);
  EXPECT_TRUE(folder.cacheEntries().empty());  // this back end keeps no cache
}

TEST_F(FfmpegBackEnd, Mp3AndFlac) {
  std::string mp3 = folder.file("tone.mp3");
  encodeMp3(mp3, 44100, 2, 2.0, SampleTags);
  P<IMediaFile> f = probe(mp3);
  ASSERT_TRUE(f);
  expectNoContainerFacts(*f);
  // MP3 is coded in frames of 1152 samples, about 26 ms at this rate, so the length is not exact;
  // 0.1 s allows for nearly four frames.
  EXPECT_NEAR(f->getDuration(), 2.0, 0.1);
  EXPECT_EQ(audioAt(*f, 0)->getCodecID(), CodecMpegLayer3);
  EXPECT_EQ(audioAt(*f, 0)->getChannelCount(), 2);
  EXPECT_EQ(audioAt(*f, 0)->getBytesPerSample(), 4);  // the decoder's float planes

  std::string flac = folder.file("tone.flac");
  encodeFlac(flac, 48000, 1, 1.0, SampleTags);
  P<IMediaFile> g = probe(flac);
  ASSERT_TRUE(g);
  expectNoContainerFacts(*g);
  EXPECT_EQ(audioAt(*g, 0)->getCodecID(), CodecFlac);
  EXPECT_EQ(audioAt(*g, 0)->getSampleRate(), 48000);
  EXPECT_EQ(audioAt(*g, 0)->getChannelCount(), 1);
  EXPECT_EQ(audioAt(*g, 0)->getBytesPerSample(), 2);
  EXPECT_NEAR(g->getDuration(), 1.0, 0.1);
}

TEST_F(FfmpegBackEnd, MatroskaIndicesCountEveryStream) {
  std::string path = folder.file("clip.mkv");
  encodeMatroska(path, 1.0, 160, 120, SampleTags);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  expectNoContainerFacts(*f);
  ASSERT_EQ(f->getAudioStreams()->getCount(), 1);
  ASSERT_EQ(f->getVideoStreams()->getCount(), 1);
  IAudioStream* a = audioAt(*f, 0);
  EXPECT_EQ(a->getIndex(), 0);
  EXPECT_EQ(a->getCodecID(), CodecMpegAudio);  // layer 2 is plain MPEG audio here
  EXPECT_EQ(a->getChannelCount(), 2);
  EXPECT_EQ(a->getBytesPerSample(), 2);  // 16-bit planar stereo
  // videoAt() takes the position among the video streams, getIndex() tells the place among all
  // streams of the file, so the two differ here.
  IVideoStream* v = videoAt(*f, 0);
  EXPECT_EQ(v->getIndex(), 2);  // the subtitle stream took 1
  EXPECT_EQ(v->getCodecID(), CodecMpeg4Visual);
  EXPECT_EQ(v->getWidth(), 160);
  EXPECT_EQ(v->getHeight(), 120);
  // 160 x 4 : 120 x 3, the same number MediaInfo reports.
  EXPECT_NEAR(v->getDisplayAspectNum(), 16.0 / 9.0, 0.01);
  // The ratio is kept as a finished quotient in the numerator, which is why the denominator is 1
  // and not 9.
  EXPECT_EQ(v->getDisplayAspectDen(), 1.0);
  EXPECT_EQ(veko::castTo<CVideoStream>(v)->getStoredAspectDen(), 1.0);
  EXPECT_NEAR(f->getDuration(), 1.0, 0.1);
}

TEST_F(FfmpegBackEnd, MissingFileThrowsAndLeavesNothing) {
  veko::CURI uri = uriOf(folder.file("none.wav"));
  // A file that does not exist is reported by an exception, not by the null that a failed probe
  // gives.
  EXPECT_THROW(veko::makeP<CLoader>()->load(uri), veko::CFileNotFoundError);
  EXPECT_TRUE(folder.cacheEntries().empty());
}
