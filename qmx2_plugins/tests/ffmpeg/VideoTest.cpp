/*
 * Plays generated clips through the plug-in and compares each picture's time, kind, size and bytes
 * with what the fixture drew. Separate tests cover seeking, scaling, clips with sound, files
 * without video and damaged files. The boxed tests repeat the reading through qmx2_slave and
 * demand the same result as in process. An AIFF file, written here by libavformat, checks audio
 * the same two ways. Sources are opened if needed, then pulled picture by picture until null marks
 * the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qmx2/common/MediaTypes.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/base/Cast.h"
#include "veko/memory/IMemoryBlock.h"
#include "ffmpeg/VideoFixture.h"

namespace qmx2plugins::test {
namespace {

using qmx2::common::IQMXPicture;
using qmx2::common::IVideoSource;
using namespace qmx2::common;

// The bytes a picture of the kind must hold for pattern frame n, the
// frame's odd last row or column cut where the kind needs even sizes.
Bytes expectedPicture(int32_t kind, int n, int w, int h) {
  Bytes out;
  // Appends the top left part of one source plane, row by row and without padding. Cutting an odd
  // size therefore just means asking for fewer bytes or rows.
  auto plane = [&](int p, int bytesPerRow, int rows) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < bytesPerRow; ++x) out.push_back(patternByte(n, p, x, y));
  };
  switch (kind) {
  case PictureRGB: plane(0, w * 4, h); break;
  case PictureYUY2: plane(0, w * 2, h); break;
  // The second plane interleaves both chroma parts, so a row is w bytes long though it covers only
  // w / 2 chroma samples.
  case PictureNV12:
    plane(0, w, h);
    plane(1, w, h / 2);
    break;
  default:
    // YV12 stores V before U, hence plane 2 ahead of plane 1. For 64 x 48 that is 3072 + 768 + 768
    // = 4608 bytes.
    plane(0, w, h);
    plane(2, w / 2, h / 2);
    plane(1, w / 2, h / 2);
  }
  return out;
}

// Copies the data while the block is still held; a picture without a block gives an empty result,
// which fails any comparison with real content.
Bytes bytesOf(IQMXPicture& picture) {
  P<veko::IMemoryBlock> block = picture.getImagePlane(0, 0, 0, picture.getWidth(), picture.getHeight());
  if (!block) return {};
  return Bytes(block->getData(), block->getData() + block->getSize());
}

// Mean of the first w x h bytes (the luma plane of the YUV kinds).
double meanLuma(IQMXPicture& picture) {
  Bytes b = bytesOf(picture);
  // Relies on the luma plane coming first and unpadded, so it makes no sense for RGB or YUY2
  // pictures.
  size_t n = static_cast<size_t>(picture.getWidth()) * picture.getHeight();
  double sum = 0;
  for (size_t i = 0; i < n && i < b.size(); ++i) sum += b[i];
  return n ? sum / static_cast<double>(n) : 0;
}

struct SVideoCase {
  const char* name;
  const char* extension;
  SVideoSpec spec;
  // The picture kind the source must deliver, which can differ from the pixel format the clip was
  // written in.
  int32_t kind;
  // The size expected from the source, not the one encoded: a 33 x 17 clip arrives as 32 x 16.
  int width;
  int height;
  // False where the codec is lossy or the pixel format must be converted; then only the number of
  // bytes is checked, not their values.
  bool exact;
};

class VideoKinds : public ::testing::TestWithParam<SVideoCase> {};

TEST_P(VideoKinds, EveryFrameArrivesAsAPictureOfItsKindInOrder) {
  const SVideoCase& c = GetParam();
  TempFolder folder;
  std::string path = folder.file(std::string("clip.") + c.extension);
  writeVideo(path, c.spec);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  P<IVideoSource> source = handler->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(source);
  // A source may come back already open, so open is called only when it is still needed.
  if (!source->isOpened()) source->open();
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_ffmpeg");
  EXPECT_EQ(source->getWidth(), c.width);
  EXPECT_EQ(source->getHeight(), c.height);
  EXPECT_EQ(source->getFrameRateNum(), 25);
  EXPECT_EQ(source->getFrameRateDen(), 1);
  EXPECT_DOUBLE_EQ(source->getFrameDuration(), 0.04);
  EXPECT_EQ(source->getPixelAspectNum(), 1);
  EXPECT_EQ(source->getPixelAspectDen(), 1);
  // Ten frames of 0.04 s make 0.4 s; the allowance is a little more than one frame.
  EXPECT_NEAR(source->getDuration(), c.spec.frames * 0.04, 0.05);
  for (int n = 0; n < c.spec.frames; ++n) {
    ASSERT_FALSE(source->isEOF()) << n;
    // Peeking must not use the picture up: the next call still has to return this very frame. The
    // millisecond of tolerance covers containers that store rounded times.
    EXPECT_NEAR(source->peekNextPictureTimestamp(), n * 0.04, 1e-3) << n;
    P<IQMXPicture> picture = source->getNextPicture();
    ASSERT_TRUE(picture) << n;
    EXPECT_EQ(picture->getType(), c.kind);
    EXPECT_EQ(picture->getWidth(), c.width);
    EXPECT_EQ(picture->getHeight(), c.height);
    EXPECT_FALSE(picture->isBottomUp());
    EXPECT_NEAR(picture->getTimestamp(), n * 0.04, 1e-3);
    if (c.exact) {
      // Stops at the first wrong frame, as the following ones would probably repeat the same
      // message.
      ASSERT_TRUE(bytesOf(*picture) == expectedPicture(c.kind, n, c.width, c.height)) << c.name << " frame " << n;
    } else {
      // Both inexact cases arrive as YV12, which takes one and a half bytes per pixel.
      EXPECT_EQ(bytesOf(*picture).size(), static_cast<size_t>(c.width * c.height * 3 / 2));
    }
    // Every kind converts to RGB pixels of the same size.
    P<IQMXPicture> rgb = picture->getRGBPicture();
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->getWidth(), c.width);
  }
  EXPECT_TRUE(source->isEOF());
  // After the last picture -1 stands for no time, and a further read returns null instead of
  // throwing.
  EXPECT_DOUBLE_EQ(source->peekNextPictureTimestamp(), -1.0);
  EXPECT_FALSE(source->getNextPicture());
}

// Leaves the remaining fields at their defaults: 25 fps, key frames at most 12 apart, the moving
// pattern and no sound.
SVideoSpec spec(const char* container, AVCodecID codec, AVPixelFormat format, int w, int h, int frames = 10) {
  return SVideoSpec{container, codec, format, w, h, frames};
}

// The first five cases pass through without loss, among them an odd size that must be cut. YUV444P
// has to give up chroma resolution to become YV12, and MPEG-4 is lossy, so those two are inexact.
// The case names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VideoKinds,
    ::testing::Values(
        SVideoCase{"ffv1_yuv420p", "mkv", spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV420P, 64, 48), PictureYV12,
                   64, 48, true},
        SVideoCase{"ffv1_odd_size", "mkv", spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV420P, 33, 17),
                   PictureYV12, 32, 16, true},
        SVideoCase{"raw_yuyv", "nut", spec("nut", AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_YUYV422, 64, 48), PictureYUY2, 64,
                   48, true},
        SVideoCase{"raw_nv12", "nut", spec("nut", AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_NV12, 64, 48), PictureNV12, 64, 48,
                   true},
        SVideoCase{"raw_bgra", "nut", spec("nut", AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_BGRA, 20, 10), PictureRGB, 20, 10,
                   true},
        SVideoCase{"ffv1_yuv444p", "mkv", spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV444P, 64, 48),
                   PictureYV12, 64, 48, false},
        SVideoCase{"mpeg4", "mkv", spec("matroska", AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P, 64, 48), PictureYV12, 64,
                   48, false}),
    [](const ::testing::TestParamInfo<SVideoCase>& info) { return std::string(info.param.name); });

TEST(FFmpegVideo, SeekLandsOnThePictureShownAtThatTime) {
  TempFolder folder;
  std::string path = folder.file("gop.mkv");
  SVideoSpec s = spec("matroska", AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P, 64, 48, 34);
  // With key frames at most 10 apart, a seek to frame 13 has to decode forward from an earlier
  // picture and drop those before the target.
  s.gop = 10;
  // Neighbouring frames differ by 6 grey levels, more than twice the tolerance of 2.5 below, so a
  // picture one frame off can't pass.
  s.flat = true;
  writeVideo(path, s);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  P<IVideoSource> source = handler->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(source);
  if (!source->isOpened()) source->open();
  // Between key frames, on a frame's start and inside a frame, back and forth.
  for (auto [time, frame] : std::vector<std::pair<double, int>>{{0.52, 13}, {1.0, 25}, {0.2, 5}, {1.03, 25}, {0, 0}}) {
    // 0.52 / 0.04 is frame 13 exactly, while 1.03 / 0.04 = 25.75 falls inside frame 25, which is
    // still on show then.
    source->skipToTime(time);
    EXPECT_NEAR(source->peekNextPictureTimestamp(), frame * 0.04, 1e-3) << time;
    P<IQMXPicture> picture = source->getNextPicture();
    ASSERT_TRUE(picture) << time;
    EXPECT_NEAR(picture->getTimestamp(), frame * 0.04, 1e-3) << time;
    EXPECT_NEAR(meanLuma(*picture), flatLevel(frame), 2.5) << time;
  }
  // Past the end: nothing more.
  source->skipToTime(5.0);
  // The clip ends at 34 * 0.04 = 1.36 s, so a seek to 5.0 must neither fail nor fall back to the
  // last picture.
  EXPECT_FALSE(source->getNextPicture());
  EXPECT_TRUE(source->isEOF());
}

TEST(FFmpegVideo, MaximumSizeScalesDownKeepingTheAspect) {
  TempFolder folder;
  std::string path = folder.file("big.mkv");
  SVideoSpec s = spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV420P, 64, 48, 3);
  s.flat = true;
  writeVideo(path, s);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  P<IVideoSource> source = handler->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(source);
  if (!source->isOpened()) source->open();
  // The tighter side decides: 32 / 64 is less than 32 / 48, so both sides are halved to 32 x 24.
  // The new size must be reported before a picture is read.
  source->setMaxSize(32, 32);
  EXPECT_EQ(source->getWidth(), 32);
  EXPECT_EQ(source->getHeight(), 24);
  P<IQMXPicture> picture = source->getNextPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 32);
  EXPECT_EQ(picture->getHeight(), 24);
  EXPECT_NEAR(meanLuma(*picture), flatLevel(0), 1.0);
  // Larger than the picture: its own size.
  source->setMaxSize(640, 480);
  // The limit may change between pictures of an open source, and it never enlarges them.
  picture = source->getNextPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 64);
}

TEST(FFmpegVideo, VideoWithAudioGivesBothAndEachAlone) {
  TempFolder folder;
  std::string path = folder.file("clip.avi");
  // Twenty-five frames last exactly one second, which makes the sound exactly 44100 sample frames
  // long.
  SVideoSpec s = spec("avi", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, 64, 48, 25);
  s.flat = true;
  s.withAudio = true;
  writeVideo(path, s);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  qmx2::common::IQMXPlugin::SSourceParams params = qmx2::common::makeSourceParams(44100, 2, 2, true);
  P<ISource> both = handler->openSource(uriOf(path).get(), &params);
  ASSERT_TRUE(both);
  if (!both->isOpened()) both->open();
  // Both pointers are views of the one source object and hold no reference of their own, so they
  // are valid only while the variable both lives.
  auto* audio = veko::castTo<qmx2::common::IAudioSource>(both.get());
  auto* video = veko::castTo<IVideoSource>(both.get());
  ASSERT_TRUE(audio && video);
  EXPECT_EQ(video->getWidth(), 64);
  for (int n = 0; n < 25; ++n) {
    P<IQMXPicture> picture = video->getNextPicture();
    ASSERT_TRUE(picture) << n;
    // Full-range JPEG levels arrive in the limited range of the YUV kinds.
    EXPECT_NEAR(meanLuma(*picture), 16 + flatLevel(n) * 219.0 / 255.0, 3.0) << n;
  }
  // The video is read to its end before any sound is asked for; the audio check that follows must
  // still find its first sample.
  EXPECT_FALSE(video->getNextPicture());
  // The audio reads on its own demuxer: all of it, bit-exact.
  EXPECT_TRUE(readAll(*audio) == sinePcm(44100, 44100, 2, 2));

  P<qmx2::common::IAudioSource> audioOnly = handler->openAudioSourceDefault(uriOf(path).get(), 44100, 2, 2, true);
  ASSERT_TRUE(audioOnly);
  EXPECT_TRUE(readAll(*audioOnly) == sinePcm(44100, 44100, 2, 2));
  audioOnly->skipToTime(0.5);
  // 0.5 s is frame 22050, which leaves the second half of the sine, again bit for bit.
  EXPECT_TRUE(readAll(*audioOnly) == sinePcm(22050, 44100, 2, 2, 22050));

  P<IVideoSource> videoOnly = handler->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(videoOnly);
  if (!videoOnly->isOpened()) videoOnly->open();
  int pictures = 0;
  while (videoOnly->getNextPicture()) ++pictures;
  EXPECT_EQ(pictures, 25);
}

TEST(FFmpegVideo, AudioFileIsNoVideoSource) {
  TempFolder folder;
  std::string path = folder.file("sine.flac");
  auto handler = handlerFor({"qmx2_ffmpeg"});
  encodeSine(*handler, path, 4410, 44100, 2, 2);
  // A request for video alone must fail when the file has none, instead of giving a source without
  // pictures.
  EXPECT_FALSE(handler->openVideoSource(uriOf(path).get(), nullptr));
  // Asked for either kind, the audio alone opens; it shows no pictures.
  qmx2::common::IQMXPlugin::SSourceParams params = qmx2::common::makeSourceParams(44100, 2, 2, true);
  P<ISource> any = handler->openSource(uriOf(path).get(), &params);
  ASSERT_TRUE(any);
  auto* video = veko::castTo<IVideoSource>(any.get());
  // The cast succeeds even without a video stream, so callers can't take it as a sign of pictures;
  // width 0 and a null picture are what tell them.
  ASSERT_TRUE(video);
  EXPECT_FALSE(video->getNextPicture());
  EXPECT_EQ(video->getWidth(), 0);
}

TEST(FFmpegVideo, DamagedVideoFilesFailOrEndNeverCrash) {
  TempFolder folder;
  std::string good = folder.file("good.mkv");
  writeVideo(good, spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV420P, 64, 48, 10));
  Bytes bytes = readFile(good);
  auto handler = handlerFor({"qmx2_ffmpeg"});
  // Cut in the middle: what is there plays, then it ends.
  std::string cut = folder.file("cut.mkv");
  writeFile(cut, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
  // A refusal to open is accepted as well; if the source does open, it must end before the tenth
  // picture.
  if (P<IVideoSource> source = handler->openVideoSource(uriOf(cut).get(), nullptr)) {
    if (!source->isOpened()) source->open();
    // The loop stops after 100 pictures, so a source that never ends fails the check below instead
    // of hanging the test.
    int pictures = 0;
    while (source->getNextPicture() && pictures < 100) ++pictures;
    EXPECT_LT(pictures, 10);
  }
  // Random bytes after a real header, and random bytes alone.
  Bytes damaged = bytes;
  // The first 200 bytes stay, so the file is still recognised as Matroska. The clip must be longer
  // than that, or the unsigned subtraction would wrap.
  Bytes noise = randomBytes(damaged.size() - 200, 7);
  std::copy(noise.begin(), noise.end(), damaged.begin() + 200);
  std::string garbled = folder.file("garbled.mkv");
  writeFile(garbled, damaged);
  std::string random = folder.file("random.mkv");
  writeFile(random, randomBytes(5000, 3));
  for (const std::string& path : {garbled, random}) {
    // Opening, reading and a plain null are all accepted here, and so is an exception of the
    // framework's base type; one of another type would escape and fail the test.
    try {
      P<IVideoSource> source = handler->openVideoSource(uriOf(path).get(), nullptr);
      if (source) {
        if (!source->isOpened()) source->open();
        for (int i = 0; i < 100 && source->getNextPicture(); ++i) {
        }
      }
    } catch (const veko::CException&) {
      // A failure is fine; a crash or a hang is not.
    }
  }
}

// Every picture of a source with its time, kind, size and bytes.
struct SPictureDump {
  double time;
  int32_t kind;
  int32_t width;
  int32_t height;
  Bytes bytes;
  // Compares times as exact doubles along with the bytes, so a picture passed between processes
  // must keep its timestamp bit for bit.
  bool operator==(const SPictureDump&) const = default;
};

// Reads from the source's current position to its end, so after a seek it returns just the rest.
// The limit of 1000 keeps a source that never ends from looping forever.
std::vector<SPictureDump> dumpPictures(IVideoSource& source) {
  std::vector<SPictureDump> out;
  for (int guard = 0; guard < 1000; ++guard) {
    P<IQMXPicture> p = source.getNextPicture();
    if (!p) break;
    out.push_back(SPictureDump{p->getTimestamp(), p->getType(), p->getWidth(), p->getHeight(), bytesOf(*p)});
  }
  return out;
}

// The parameter switches the prefetch thread on or off; both settings must give identical
// pictures.
class BoxedVideo : public ::testing::TestWithParam<bool> {};

// Through qmx2_slave, with and without the prefetch thread (context flag 2).
TEST_P(BoxedVideo, SlaveDeliversThePicturesOfTheSourceInProcess) {
  TempFolder folder;
  std::string path = folder.file("clip.mkv");
  SVideoSpec s = spec("matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_YUV420P, 64, 48, 20);
  // The sound lies between the pictures in the file, so the video reader has to skip foreign
  // packets.
  s.withAudio = true;
  writeVideo(path, s);
  auto local = handlerFor({"qmx2_ffmpeg"});
  P<IVideoSource> near = local->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(near);
  if (!near->isOpened()) near->open();
  std::vector<SPictureDump> expected = dumpPictures(*near);
  // Makes sure the reference itself is complete; two empty lists would otherwise compare as equal.
  ASSERT_EQ(expected.size(), 20u);

  P<qmx2::audio::IQMXContextAudio> context;
  auto boxed = handlerFor({"qmx2_ffmpeg"}, &context, true);
  // Set before the source is opened, so that the source is created with the chosen setting.
  context->setContextFlag2(GetParam());
  P<IVideoSource> far = boxed->openVideoSource(uriOf(path).get(), nullptr);
  ASSERT_TRUE(far);
  far->open();
  EXPECT_EQ(far->getWidth(), 64);
  EXPECT_EQ(far->getHeight(), 48);
  EXPECT_EQ(far->getFrameRateNum(), 25);
  EXPECT_DOUBLE_EQ(far->getFrameDuration(), 0.04);
  EXPECT_NEAR(far->peekNextPictureTimestamp(), 0.0, 1e-9);
  EXPECT_TRUE(dumpPictures(*far) == expected);
  EXPECT_DOUBLE_EQ(far->peekNextPictureTimestamp(), -1.0);
  // Reading on past the end must keep returning null in the slave case too.
  EXPECT_FALSE(far->getNextPicture());
  // A seek starts again from the picture shown then, prefetched or not.
  far->skipToTime(0.4);
  std::vector<SPictureDump> rest = dumpPictures(*far);
  // 0.4 / 0.04 = 10, so frames 10 to 19 remain. Pictures prefetched before the seek must be gone,
  // or the first one would not match.
  ASSERT_EQ(rest.size(), 10u);
  EXPECT_TRUE(rest.front() == expected[10]);
  EXPECT_TRUE(rest.back() == expected.back());
  far->close();
}

INSTANTIATE_TEST_SUITE_P(Prefetch, BoxedVideo, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "prefetched" : "direct");
                         });

// AIFF (big-endian PCM) written by libavformat.
void writeAiff(const std::string& path, int64_t frames) {
  AVFormatContext* out = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "aiff", path.c_str()), 0);
  SEncoder audio;
  // The encoder takes samples in the machine's own byte order and swaps them while writing, so the
  // sine is fed unchanged.
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16BE);
  ASSERT_TRUE(codec);
  audio.context = avcodec_alloc_context3(codec);
  audio.context->sample_fmt = AV_SAMPLE_FMT_S16;
  audio.context->sample_rate = 44100;
  av_channel_layout_default(&audio.context->ch_layout, 2);
  // One tick per sample frame, which lets the running frame count serve as the timestamp.
  audio.context->time_base = AVRational{1, 44100};
  openEncoder(out, audio, codec);
  ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(out, nullptr), 0);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  for (int64_t done = 0; done < frames;) {
    // 441000 frames make 107 blocks of 4096 and a last one of 2728.
    int count = static_cast<int>(std::min<int64_t>(4096, frames - done));
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 44100;
    frame->nb_samples = count;
    av_channel_layout_default(&frame->ch_layout, 2);
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    // Each block continues the sine where the previous one stopped, so the file holds one unbroken
    // wave.
    Bytes pcm = sinePcm(count, 44100, 2, 2, done);
    std::copy(pcm.begin(), pcm.end(), frame->data[0]);
    frame->pts = done;
    drain(out, audio, frame, packet);
    av_frame_unref(frame);
    done += count;
  }
  drain(out, audio, nullptr, packet);
  ASSERT_GE(av_write_trailer(out), 0);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&audio.context);
  // The file is closed only after the trailer, which still writes to it, and before the context
  // that holds its handle is freed.
  avio_closep(&out->pb);
  avformat_free_context(out);
}

// The parameter chooses between reading in process and reading through the slave.
class AiffRead : public ::testing::TestWithParam<bool> {};

TEST_P(AiffRead, ReadsBitExactAndSeeksToTheSample) {
  TempFolder folder;
  std::string path = folder.file("sine.aiff");
  writeAiff(path, 441000);
  // qmx2_wav is loaded too, so the check on the plug-in name shows that the handler leaves AIFF to
  // qmx2_ffmpeg.
  auto handler = handlerFor({"qmx2_wav", "qmx2_ffmpeg"}, nullptr, GetParam());
  P<qmx2::common::IAudioSource> source = handler->openAudioSourceDefault(uriOf(path).get(), 44100, 2, 2, true);
  ASSERT_TRUE(source);
  if (!source->isOpened()) source->open();
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_ffmpeg");
  EXPECT_NEAR(source->getDuration(), 10.0, 1e-3);
  EXPECT_TRUE(readAll(*source) == sinePcm(441000, 44100, 2, 2));
  source->skipToTime(5.0);
  double first = -1;
  // The seek follows a complete read, so the source must leave its end state and deliver 220500
  // frames, or 882000 bytes, from the exact sample.
  EXPECT_TRUE(readAll(*source, &first) == sinePcm(220500, 44100, 2, 2, 220500));
  EXPECT_DOUBLE_EQ(first, 5.0);
}

INSTANTIATE_TEST_SUITE_P(InProcessAndBoxed, AiffRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "boxed" : "in_process");
                         });

} // namespace
} // namespace qmx2plugins::test
