/*
 * Makes the files the tests read: WAV and raw bytes are written directly, the other formats go
 * through FFmpeg, and a test folder holds them and is deleted at the end. The FFmpeg functions
 * share one writer with a fixed order of calls: add the streams and set the tags, open, encode,
 * finish. Opening writes the container header, so what belongs in it must be set before. Failures
 * in FFmpeg calls that are checked are thrown as exceptions and end the test's setup.
 */
#include "support/MediaFixtures.h"

#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace qmx2_mediainfo_test {

namespace {

// FFmpeg reports errors as negative numbers, while zero and positive results mean success. The
// message joins the failed step with FFmpeg's own text.
void check(int result, const char* what) {
  if (result >= 0) return;
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(result, text, sizeof text);
  throw std::runtime_error(std::string(what) + ": " + text);
}

// Callback for nftw. remove() deletes files as well as empty directories, so one call serves both;
// a non-zero result ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x01020304 is written as 04 03 02 01.
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// RIFF chunks start at even offsets, but the size field leaves out the padding byte. For "2001"
// the size is 5 with the terminator, and 6 bytes are written.
void infoEntry(std::string& list, const char* id, const std::string& text) {
  if (text.empty()) return;
  std::string value = text + '\0';
  if (value.size() % 2) value.push_back('\0');
  list += id;
  put32(list, static_cast<uint32_t>(text.size() + 1));
  list += value;
}

void setTags(AVDictionary** metadata, const Tags& tags) {
  // An empty text adds no key at all, rather than a key with an empty value. av_dict_set creates
  // the dictionary on first use and copies both strings.
  auto set = [&](const char* key, const std::string& value) {
    if (!value.empty()) av_dict_set(metadata, key, value.c_str(), 0);
  };
  set("album", tags.album);
  set("artist", tags.artist);
  set("title", tags.title);
  set("track", tags.track);
  set("genre", tags.genre);
  set("date", tags.date);
}

// Each channel gets its own pitch, 440 Hz for channel 0 and 550 Hz for channel 1, at half of full
// scale. The value depends only on the sample number, so the wave runs on smoothly from one frame
// to the next.
double sineAt(int64_t sample, int32_t rate, int32_t channel) {
  return 0.5 * std::sin(2.0 * M_PI * (440.0 + 110.0 * channel) * static_cast<double>(sample) / rate);
}

// An output file and the encoders writing into it.
class Writer {
public:
  // The muxer is chosen by name, so the file extension in the path does not decide the format.
  Writer(const std::string& path, const char* muxer) : path(path) {
    check(avformat_alloc_output_context2(&format, nullptr, muxer, path.c_str()), "output context");
  }
  // Also runs when encoding throws after construction. The file is closed before the context goes,
  // because the context holds the only pointer to it; freeing the context frees the streams too.
  ~Writer() {
    for (Encoder& e : encoders) {
      av_frame_free(&e.frame);
      avcodec_free_context(&e.context);
    }
    av_packet_free(&packet);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // The stream belongs to the format context; context and frame are freed by the writer. The
  // counter next is the first sample not yet encoded for audio and the next frame number for
  // video, and serves as the timestamp too.
  struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    int64_t next = 0;
  };

  Encoder& addAudio(const char* name, AVSampleFormat sampleFormat, int32_t rate, int32_t channels) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw std::runtime_error(std::string("no encoder ") + name);
    Encoder e;
    e.context = avcodec_alloc_context3(codec);
    e.context->sample_fmt = sampleFormat;
    e.context->sample_rate = rate;
    av_channel_layout_default(&e.context->ch_layout, channels);
    e.context->bit_rate = 128000;
    // One tick per sample, so a frame's timestamp is simply the number of its first sample.
    e.context->time_base = AVRational{1, rate};
    // Some containers keep the codec headers once in their own header instead of in the packets.
    // The encoder must know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(e.context, codec, nullptr), "open audio encoder");
    e.stream = avformat_new_stream(format, nullptr);
    e.stream->time_base = e.context->time_base;
    // Must follow avcodec_open2, which fills in the codec headers that are copied here.
    check(avcodec_parameters_from_context(e.stream->codecpar, e.context), "audio parameters");
    e.frame = av_frame_alloc();
    // A frame size of 0 means the encoder accepts any length, as PCM encoders do; 1024 is then
    // used.
    e.frame->nb_samples = e.context->frame_size > 0 ? e.context->frame_size : 1024;
    e.frame->format = sampleFormat;
    e.frame->sample_rate = rate;
    av_channel_layout_copy(&e.frame->ch_layout, &e.context->ch_layout);
    check(av_frame_get_buffer(e.frame, 0), "audio frame");
    encoders.push_back(e);
    return encoders.back();
  }

  Encoder& addVideo(const char* name, int32_t width, int32_t height, AVRational sampleAspect) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw std::runtime_error(std::string("no encoder ") + name);
    Encoder e;
    e.context = avcodec_alloc_context3(codec);
    e.context->width = width;
    e.context->height = height;
    e.context->pix_fmt = AV_PIX_FMT_YUV420P;
    e.context->time_base = AVRational{1, 25};
    e.context->framerate = AVRational{25, 1};
    e.context->gop_size = 12;
    e.context->bit_rate = 200000;
    e.context->sample_aspect_ratio = sampleAspect;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(e.context, codec, nullptr), "open video encoder");
    e.stream = avformat_new_stream(format, nullptr);
    e.stream->time_base = e.context->time_base;
    // Set on the stream as well as on the encoder with the same value; avformat_write_header
    // refuses a clear mismatch between the two.
    e.stream->sample_aspect_ratio = sampleAspect;
    check(avcodec_parameters_from_context(e.stream->codecpar, e.context), "video parameters");
    e.frame = av_frame_alloc();
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = width;
    e.frame->height = height;
    check(av_frame_get_buffer(e.frame, 0), "video frame");
    encoders.push_back(e);
    return encoders.back();
  }

  // There is no encoder here: SubRip packets are plain text, which writeSubtitle fills in
  // directly.
  AVStream* addSubtitle() {
    AVStream* s = avformat_new_stream(format, nullptr);
    s->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    s->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
    s->time_base = AVRational{1, 1000};
    return s;
  }

  // Call it after all streams are added and before anything is encoded: the header describes the
  // streams, and send needs the packet allocated here. Writing the header may change a stream's
  // time base, which is why timestamps are rescaled for each packet.
  void open() {
    if (!(format->oformat->flags & AVFMT_NOFILE)) check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
    check(avformat_write_header(format, nullptr), "write header");
    packet = av_packet_alloc();
  }

  // Encodes frames until the stream holds `seconds`.
  void encodeAudio(Encoder& e, double seconds) {
    int64_t total = static_cast<int64_t>(seconds * e.context->sample_rate);
    // Only whole frames are sent, so the stream can run past the requested length. With 1152
    // samples per frame, one second at 44100 Hz takes 39 frames, or 44928 samples.
    while (e.next < total) {
      // The encoder may still hold the previous frame's buffer; this gives the frame a buffer of
      // its own before it is overwritten.
      check(av_frame_make_writable(e.frame), "writable");
      // Reads next as the number of the first sample, so it has to run before next moves on.
      fillAudio(e);
      e.frame->pts = e.next;
      e.next += e.frame->nb_samples;
      send(e, e.frame);
    }
  }

  // Relies on the 25 frames per second set in addVideo: 2 seconds give 50 frames with timestamps 0
  // to 49.
  void encodeVideo(Encoder& e, double seconds) {
    int64_t total = static_cast<int64_t>(seconds * 25);
    for (; e.next < total; ++e.next) {
      check(av_frame_make_writable(e.frame), "writable");
      // A diagonal gradient that shifts by 3 levels per frame, wrapping at 256, so successive
      // pictures differ. Rows are addressed through linesize, which can be wider than the picture.
      for (int y = 0; y < e.frame->height; ++y)
        for (int x = 0; x < e.frame->width; ++x)
          e.frame->data[0][y * e.frame->linesize[0] + x] = static_cast<uint8_t>(x + y + e.next * 3);
      // In 4:2:0 the two colour planes have half the width and half the height.
      for (int y = 0; y < e.frame->height / 2; ++y)
        for (int x = 0; x < e.frame->width / 2; ++x) {
          e.frame->data[1][y * e.frame->linesize[1] + x] = static_cast<uint8_t>(128 + y);
          e.frame->data[2][y * e.frame->linesize[2] + x] = static_cast<uint8_t>(64 + x);
        }
      e.frame->pts = e.next;
      send(e, e.frame);
    }
  }

  void writeSubtitle(AVStream* s, const char* text, int64_t startMs, int64_t durationMs) {
    AVPacket* p = av_packet_alloc();
    check(av_new_packet(p, static_cast<int>(std::strlen(text))), "subtitle packet");
    std::memcpy(p->data, text, std::strlen(text));
    p->pts = p->dts = startMs;
    p->duration = durationMs;
    p->stream_index = s->index;
    // Times arrive in milliseconds, but the muxer may have picked another time base when the
    // header was written.
    av_packet_rescale_ts(p, AVRational{1, 1000}, s->time_base);
    int r = av_interleaved_write_frame(format, p);
    // The packet is freed before the result is checked, so a failed write does not leak it.
    av_packet_free(&p);
    check(r, "write subtitle");
  }

  void finish() {
    // A null frame tells the encoder to hand out the packets it still holds back. This must happen
    // before the trailer, or the end of the stream would be missing.
    for (Encoder& e : encoders) send(e, nullptr);
    check(av_write_trailer(format), "trailer");
  }

  AVFormatContext* format = nullptr;

private:
  void fillAudio(Encoder& e) {
    int channels = e.frame->ch_layout.nb_channels;
    int rate = e.context->sample_rate;
    for (int i = 0; i < e.frame->nb_samples; ++i) {
      for (int c = 0; c < channels; ++c) {
        double v = sineAt(e.next + i, rate, c);
        // Interleaved formats put all channels in data[0], planar ones give each channel its own
        // plane. For stereo, sample 5 of channel 1 is at index 11 of data[0] when interleaved and
        // at index 5 of data[1] when planar.
        switch (e.frame->format) {
          case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(e.frame->data[0])[i * channels + c] = static_cast<int16_t>(v * 32767); break;
          case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(e.frame->data[c])[i] = static_cast<int16_t>(v * 32767); break;
          case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(e.frame->data[0])[i * channels + c] = static_cast<int32_t>(v * 2147483647.0); break;
          case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(e.frame->data[c])[i] = static_cast<int32_t>(v * 2147483647.0); break;
          case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(e.frame->data[c])[i] = static_cast<float>(v); break;
          default: throw std::runtime_error("sample format not filled");
        }
      }
    }
  }

  void send(Encoder& e, AVFrame* frame) {
    check(avcodec_send_frame(e.context, frame), "send frame");
    // One frame may yield no packet, one or several. EAGAIN means the encoder wants more input,
    // and EOF comes once it has been drained by a null frame.
    for (;;) {
      int r = avcodec_receive_packet(e.context, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      check(r, "receive packet");
      av_packet_rescale_ts(packet, e.context->time_base, e.stream->time_base);
      packet->stream_index = e.stream->index;
      check(av_interleaved_write_frame(format, packet), "write packet");
    }
  }

  std::string path;
  // A deque: references to earlier encoders survive later adds.
  std::deque<Encoder> encoders;
  AVPacket* packet = nullptr;
};

} // namespace

TestFolder::TestFolder() {
  const char* tmp = std::getenv("TMPDIR");
  hadTmpdir = tmp != nullptr;
  if (tmp) oldTmpdir = tmp;
  // An unset, empty or relative TMPDIR falls back to /tmp, so the folder's path is absolute.
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string pattern = base + "/qmx2mi-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
  folder = name.data();
  ::setenv("TMPDIR", folder.c_str(), 1);
}

// FTW_DEPTH visits contents before their directory, which must be empty to be removed, and
// FTW_PHYS keeps the walk from following symbolic links out of the folder.
TestFolder::~TestFolder() {
  ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  // A variable that was set but empty is restored as empty; one that was absent is removed again.
  if (hadTmpdir) ::setenv("TMPDIR", oldTmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

std::string TestFolder::cacheFolder() const { return folder + "/brindlex-" + std::to_string(::getuid()); }

std::vector<std::string> TestFolder::cacheEntries() const {
  std::vector<std::string> names;
  DIR* dir = ::opendir(cacheFolder().c_str());
  // A cache folder that does not exist yet counts as having no entries. Names come in directory
  // order, so callers should not rely on sorting.
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

void writeWav(const std::string& path, int32_t rate, int32_t channels, int32_t bits, double seconds,
              const Tags* tags) {
  int32_t bytes = bits / 8;
  int64_t frames = static_cast<int64_t>(seconds * rate);
  std::string data;
  for (int64_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      // Scaled to the largest positive sample value, 32767 for 16 bits and 8388607 for 24.
      int64_t v = static_cast<int64_t>(sineAt(i, rate, c) * ((1LL << (bits - 1)) - 1));
      for (int32_t b = 0; b < bytes; ++b) data.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
  }
  std::string list;
  // A null pointer writes no LIST chunk; tags that are all empty still write one holding only
  // "INFO".
  if (tags) {
    std::string info = "INFO";
    infoEntry(info, "IPRD", tags->album);
    infoEntry(info, "ISTR", tags->artist);  // MediaInfo reads the performer from ISTR
    infoEntry(info, "INAM", tags->title);
    infoEntry(info, "ITRK", tags->track);
    infoEntry(info, "IGNR", tags->genre);
    infoEntry(info, "ICRD", tags->date);
    list = "LIST";
    put32(list, static_cast<uint32_t>(info.size()));
    list += info;
  }
  std::string out = "RIFF";
  // Everything after this field: "WAVE" (4), the fmt chunk (8 + 16), the data header (8), the
  // samples and the tags. One second of 8000 Hz mono 16-bit sound without tags gives 36 + 16000 =
  // 16036.
  put32(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + list.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint32_t>(channels));
  put32(out, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample across all channels: 44100 Hz stereo at 16 bits gives
  // 176400 and 4.
  put32(out, static_cast<uint32_t>(rate * channels * bytes));
  put16(out, static_cast<uint32_t>(channels * bytes));
  put16(out, static_cast<uint32_t>(bits));
  out += "data";
  put32(out, static_cast<uint32_t>(data.size()));
  out += data;
  out += list;
  writeBytes(path, out);
}

void encodeMp3(const std::string& path, int32_t rate, int32_t channels, double seconds, const Tags& tags) {
  Writer w(path, "mp3");
  // Set before open, because the ID3v2 tag is written with the header at the start of the file.
  setTags(&w.format->metadata, tags);
  Writer::Encoder& audio = w.addAudio("libmp3lame", AV_SAMPLE_FMT_FLTP, rate, channels);
  w.open();
  w.encodeAudio(audio, seconds);
  w.finish();
}

void encodeFlac(const std::string& path, int32_t rate, int32_t channels, double seconds, const Tags& tags) {
  Writer w(path, "flac");
  setTags(&w.format->metadata, tags);
  Writer::Encoder& audio = w.addAudio("flac", AV_SAMPLE_FMT_S16, rate, channels);
  w.open();
  w.encodeAudio(audio, seconds);
  w.finish();
}

void encodeOgg(const std::string& path, const char* encoder, int32_t rate, int32_t channels, double seconds,
               const Tags& tags) {
  Writer w(path, "ogg");
  bool opus = std::strcmp(encoder, "libopus") == 0;
  // The sample format has to be one the chosen encoder accepts. libopus also takes only 8, 12, 16,
  // 24 or 48 kHz; another rate throws when the encoder is opened.
  Writer::Encoder& audio = w.addAudio(encoder, opus ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP, rate, channels);
  // Ogg keeps its comments per stream.
  setTags(&audio.stream->metadata, tags);
  w.open();
  w.encodeAudio(audio, seconds);
  w.finish();
}

void encodeMatroska(const std::string& path, double seconds, int32_t width, int32_t height, const Tags& tags) {
  Writer w(path, "matroska");
  setTags(&w.format->metadata, tags);
  Writer::Encoder& audio = w.addAudio("mp2", AV_SAMPLE_FMT_S16, 48000, 2);
  AVStream* subtitle = w.addSubtitle();
  // Streams are numbered in the order they are added, so video becomes stream 2. The 4:3 sample
  // aspect stretches 640 x 480 to a 16:9 display.
  Writer::Encoder& video = w.addVideo("mpeg4", width, height, AVRational{4, 3});
  w.open();
  w.writeSubtitle(subtitle, "Hello", 0, 500);
  // All audio is encoded before the video; the interleaving write call queues packets and orders
  // them by time.
  w.encodeAudio(audio, seconds);
  w.encodeVideo(video, seconds);
  w.finish();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a path that could not be opened, since the stream then stays in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string noise(size_t count, uint32_t seed) {
  // The C++ standard fixes the output of mt19937 for a given seed, so the bytes do not vary
  // between platforms.
  std::mt19937 random(seed);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

// Nothing is percent-escaped: ASCII characters are copied as they are, and other bytes throw.
std::u16string fileUri(const std::string& path) {
  std::u16string out = u"file://";
  for (unsigned char c : path) {
    if (c < 0x80) out.push_back(c);
    else throw std::runtime_error("fixture paths are ASCII");
  }
  return out;
}

} // namespace qmx2_mediainfo_test
