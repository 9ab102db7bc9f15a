/*
 * Builds what the tag tests work on: encoded audio files, byte strings for RIFF, APE and picture
 * data, and temporary folders to hold them. Audio flows from a generated sine through a libavcodec
 * encoder into a libavformat muxer, with negative FFmpeg results turned into exceptions by one
 * helper. Tests normally ask for a copy of a cached file, so encoding happens on the first request
 * for a kind and later requests only copy. The RIFF builders nest: items go into a list, lists and
 * chunks into the wave file, and each level computes its size from the finished content below it.
 */
#include "support/TagFixtures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/IPathes.h"

namespace filetag::test {

namespace {

// The encoder and muxer names are FFmpeg's own lookup keys, so a build of FFmpeg without that
// encoder makes encodeAudio throw.
struct SKindInfo {
  const char* encoder;
  const char* muxer;
  const char* extension;
  int sampleRate;
};

// Opus gets 48000 because its encoder does not accept 44100.
SKindInfo infoOf(AudioKind kind) {
  switch (kind) {
  case AudioKind::Mp3: return {"libmp3lame", "mp3", ".mp3", 44100};
  case AudioKind::Flac: return {"flac", "flac", ".flac", 44100};
  case AudioKind::Vorbis: return {"libvorbis", "ogg", ".ogg", 44100};
  case AudioKind::Opus: return {"libopus", "opus", ".opus", 48000};
  case AudioKind::M4a: return {"aac", "ipod", ".m4a", 44100};
  case AudioKind::Wma: return {"wmav2", "asf", ".wma", 44100};
  }
  return {};
}

// FFmpeg reports failure as a negative number, so zero and positive results pass. The text for the
// code is appended to the name of the step that failed.
void check(int result, const char* what) {
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof(text));
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

// firstSample is the position of the frame in the whole stream, which keeps the sine's phase
// continuous from one frame to the next. Only data[0] is written: with one channel, planar and
// packed layouts are the same.
void fillSine(AVFrame* frame, int64_t firstSample) {
  for (int i = 0; i < frame->nb_samples; ++i) {
    // The amplitude of 0.3 stays well inside the integer ranges; for 16 bits the peak is 0.3 *
    // 32767, about 9830.
    double v = 0.3 * std::sin(2 * M_PI * 440.0 * double(firstSample + i) / frame->sample_rate);
    switch (frame->format) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame->data[0])[i] = int16_t(v * 32767); break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(frame->data[0])[i] = int32_t(v * 2147483647.0); break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->data[0])[i] = float(v); break;
    default: throw std::runtime_error("sample format");
    }
  }
}

// Moves the packets the encoder has ready into the muxer. EAGAIN means it wants more input first,
// EOF that it is empty after the flush; both are normal ends of the loop and must not reach
// check().
void drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  while (true) {
    int result = avcodec_receive_packet(codec, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    check(result, "receive packet");
    // The encoder counts in samples, but writing the header may have given the stream another time
    // base. With 1/1000, for example, a timestamp of 44100 becomes 1000.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer takes over the packet's reference and leaves it blank, so the same packet can be
    // received into again.
    check(av_interleaved_write_frame(format, packet), "write frame");
  }
}

} // namespace

const char* extensionOf(AudioKind kind) { return infoOf(kind).extension; }

void encodeAudio(const std::string& path, AudioKind kind) { encodeAudio(path, kind, 0.25); }

void encodeAudio(const std::string& path, AudioKind kind, double seconds) {
  av_log_set_level(AV_LOG_ERROR);
  SKindInfo info = infoOf(kind);
  const AVCodec* encoder = avcodec_find_encoder_by_name(info.encoder);
  if (!encoder) throw std::runtime_error(std::string("no encoder ") + info.encoder);
  AVFormatContext* format = nullptr;
  check(avformat_alloc_output_context2(&format, nullptr, info.muxer, path.c_str()), "output");
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->sample_rate = info.sampleRate;
  // Takes the first format the encoder lists; fillSine throws if it is one it cannot write.
  codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&codec->ch_layout, 1);
  codec->bit_rate = 64000;
  codec->time_base = AVRational{1, info.sampleRate};
  // Some containers want the codec headers once, up front, instead of in the stream. The flag only
  // counts if it is set before avcodec_open2.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(codec, encoder, nullptr), "open encoder");
  // Has to follow avcodec_open2, which fills in the codec's extra data that the muxer needs for
  // its header.
  check(avcodec_parameters_from_context(stream->codecpar, codec), "parameters");
  stream->time_base = codec->time_base;
  check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  check(avformat_write_header(format, nullptr), "header");

  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // A frame_size of 0 means the encoder takes frames of any length, and 1024 is used.
  frame->nb_samples = codec->frame_size > 0 ? codec->frame_size : 1024;
  frame->format = codec->sample_fmt;
  frame->sample_rate = codec->sample_rate;
  av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
  check(av_frame_get_buffer(frame, 0), "frame buffer");
  const auto total = int64_t(info.sampleRate * seconds);
  // Only whole frames are sent, so the length is rounded up: 0.25 s at 44100 Hz is 11025 samples,
  // which with frames of 1024 makes 11 frames or 11264 samples.
  for (int64_t done = 0; done < total; done += frame->nb_samples) {
    // The encoder may still hold a reference to the samples of the previous round; this gives the
    // frame a buffer of its own before they are overwritten.
    check(av_frame_make_writable(frame), "writable");
    fillSine(frame, done);
    frame->pts = done;
    check(avcodec_send_frame(codec, frame), "send frame");
    drain(codec, format, stream, packet);
  }
  // A null frame puts the encoder into draining mode, so the samples it has buffered come out in
  // the last drain().
  check(avcodec_send_frame(codec, nullptr), "flush");
  drain(codec, format, stream, packet);
  check(av_write_trailer(format), "trailer");
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  // avformat_free_context does not close the file, so this comes first, and after the trailer,
  // which still writes to it.
  avio_closep(&format->pb);
  avformat_free_context(format);
}

void addPicture(const std::string& path, AudioKind kind, const std::string& bytes, const std::string& mimeType,
                int id3Type, int id3Version) {
  const TagLib::ByteVector data(bytes.data(), static_cast<unsigned int>(bytes.size()));
  bool saved = false;
  // TagLib takes ownership of the picture or frame once it is added, so neither is deleted here.
  // The false passed to the file constructors skips reading the audio properties.
  if (kind == AudioKind::Flac) {
    TagLib::FLAC::File file(path.c_str(), false);
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(static_cast<TagLib::FLAC::Picture::Type>(id3Type));
    picture->setMimeType(mimeType);
    picture->setData(data);
    file.addPicture(picture);
    saved = file.save();
  } else if (kind == AudioKind::Mp3) {
    TagLib::MPEG::File file(path.c_str(), false);
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(id3Type));
    frame->setMimeType(mimeType);
    frame->setPicture(data);
    // The true creates an ID3v2 tag when the file has none.
    file.ID3v2Tag(true)->addFrame(frame);
    // StripOthers drops other tags such as ID3v1. An id3Version other than 3 is saved as version
    // 4.
    saved = file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                      id3Version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
  } else {
    throw std::runtime_error("pictures only for FLAC and MP3");
  }
  if (!saved) throw std::runtime_error("could not save the picture into " + path);
}

std::string copyOfAudio(const std::string& folder, AudioKind kind, const std::string& stem) {
  // Shared by all calls in the process and removed at its exit. Callers get copies so that a
  // test's edits cannot reach the cached file.
  static TempFolder cache;
  std::string cached = cache.file(std::string("cached") + extensionOf(kind));
  if (!std::filesystem::exists(cached)) encodeAudio(cached, kind);
  std::string target = folder + "/" + stem + extensionOf(kind);
  std::filesystem::copy_file(cached, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/filetag-test-XXXXXX";
  // mkdtemp writes the real name over the X's in place, so it needs the mutable buffer, and
  // pattern holds the path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  folder = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder, ignored);
}

veko::P<veko::IURI> uriOf(const std::string& path) { return veko::getPathes()->nativePathToURI(u8(path)); }
// Makes a null string visible in a failed expectation, where it would otherwise look like an empty
// one.
std::string show(const veko::String& text) { return text.isNull() ? std::string("<null>") : text.toStdString(); }
veko::String u8(const std::string& text) { return veko::String::fromUTF8(text); }

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, without an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string le32(uint32_t v) {
  std::string s(4, '\0');
  // Lowest byte first: 8000 is 0x1F40 and gives 40 1F 00 00.
  for (int i = 0; i < 4; ++i) s[i] = char((v >> (8 * i)) & 0xFF);
  return s;
}

// The size field leaves out the pad byte: three bytes of content give a size of 3 but a chunk of 8
// + 3 + 1 = 12 bytes.
std::string chunk(const std::string& id, const std::string& content) {
  std::string s = id + le32(uint32_t(content.size())) + content;
  if (content.size() & 1) s.push_back('\0');
  return s;
}

std::string listChunk(const std::string& type, const std::string& items) { return chunk("LIST", type + items); }

std::string infoItem(const std::string& id, const std::string& data) { return id + le32(uint32_t(data.size())) + data; }

// The size counts the four bytes of "WAVE" but not the eight before them, so a file without chunks
// says 4 and is 12 bytes long.
std::string waveFile(const std::string& chunks) { return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

std::string formatChunk() {
  std::string fmt;
  // The explicit length is needed because the literal contains zero bytes, at the first of which
  // the string would otherwise end.
  fmt += std::string("\x01\x00\x01\x00", 4);          // PCM, mono
  fmt += le32(8000) + le32(16000);                    // rate, bytes per second
  fmt += std::string("\x02\x00\x10\x00", 4);          // block align, bits
  return chunk("fmt ", fmt);
}

std::string dataChunk(uint32_t bytes) {
  std::string samples(bytes, '\0');
  // Varied but repeatable bytes, starting 11, 48, 85, so that a shifted or damaged copy shows up
  // in a comparison.
  for (uint32_t i = 0; i < bytes; ++i) samples[i] = char((i * 37 + 11) & 0xFF);
  return chunk("data", samples);
}

std::string apeBody() {
  // "MAC ", version 3990 and a descriptor's worth of bytes.
  std::string body = "MAC " + std::string("\x96\x0f\x00\x00", 4);
  // Brings the body to 256 bytes: 8 from above and 248 here.
  for (int i = 0; i < 248; ++i) body.push_back(char((i * 13 + 5) & 0xFF));
  return body;
}

std::string jpegBytes() {
  std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x48\x00\x48\x00\x00", 20);
  for (int i = 0; i < 40; ++i) s.push_back(char(i));
  s += std::string("\xFF\xD9", 2);
  return s;
}

std::string pngBytes() {
  // Signature and IHDR chunk only, 33 bytes; no image data follows, so it serves for recognising
  // the type, not for decoding.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += std::string("\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xde", 25);
  return s;
}

std::string exifJpegBytes() {
  // The literal is split after \x10 because the E of "Exif" is a hex digit and would be read as
  // part of the escape.
  std::string s("\xFF\xD8\xFF\xE1\x00\x10" "Exif\x00\x00", 12);
  for (int i = 0; i < 20; ++i) s.push_back(char(i + 1));
  return s;
}

std::string gifBytes() { return std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13); }

veko::P<veko::IMemoryBlock> blockOf(const std::string& bytes) {
  // adoptRef takes over the reference the new object starts with instead of adding another.
  return veko::P<veko::IMemoryBlock>(new veko::CMemoryBlock(int32_t(bytes.size()), bytes.data()), veko::adoptRef);
}

// A null block and an empty one both give an empty string.
std::string bytesOf(const veko::P<veko::IMemoryBlock>& block) {
  if (!block) return std::string();
  return std::string(reinterpret_cast<const char*>(block->getData()), size_t(block->getSize()));
}

} // namespace filetag::test
