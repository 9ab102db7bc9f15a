/*
 * Decodes Monkey's Audio through FFmpeg and delivers interleaved PCM by block number. open builds
 * the chain from the CIO over a custom AVIO to demuxer and decoder; GetData then drains the held
 * frame through copyOut and calls nextFrame when it is used up. Seek only repositions the demuxer
 * and records skipTo, and the next GetData throws away samples up to that block. frameUsed,
 * frameSamples, frameStart and current together describe the read position and have to change
 * together.
 */
#include "apesdk/CApeDecompress.h"

#include <algorithm>
#include <cstring>

#include "apesdk/ApeErrors.h"
#include "apesdk/CIO.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace APE {

namespace {
constexpr int AvioBufferSize = 64 * 1024;
// Packets read without a decoded frame before the file counts as broken.
constexpr int MaxEmptyPackets = 64;
} // namespace

// The caller owns the returned object. When opening fails the object is deleted here and only the
// code comes back, so a non-null result has passed all the checks in open.
IAPEDecompress* CreateIAPEDecompressEx(CIO* io, int* errorCode) {
  if (!io) {
    if (errorCode) *errorCode = ErrorBadParameter;
    return nullptr;
  }
  auto* d = new CApeDecompress(io);
  if (errorCode) *errorCode = d->error();
  if (!d->ok()) {
    delete d;
    return nullptr;
  }
  return d;
}

// A failed open may leave some of the FFmpeg objects allocated; they stay in their members until
// the destructor releases them through close.
CApeDecompress::CApeDecompress(CIO* i) : io(i) { openError = open(); }

CApeDecompress::~CApeDecompress() { close(); }

// No exception may cross these callbacks: the stream's errors end the read.
int CApeDecompress::readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<CApeDecompress*>(opaque);
  try {
    uint32_t got = 0;
    if (self->io->Read(buffer, static_cast<uint32_t>(size), &got) != 0) return AVERROR(EIO);
    // FFmpeg wants the end of input as AVERROR_EOF and not as a count of zero.
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  } catch (...) {
    return AVERROR(EIO);
  }
}

int64_t CApeDecompress::seekStream(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<CApeDecompress*>(opaque);
  try {
    // This is a question about the length, not a move, so it is answered before any seek and
    // leaves the position alone.
    if (whence & AVSEEK_SIZE) return self->io->GetSize();
    uint32_t mode = CIO::FileBegin;
    // AVSEEK_FORCE is a flag mixed into whence and must be masked off before the comparison.
    // SEEK_SET takes the default branch and keeps FileBegin.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_CUR:
      mode = CIO::FileCurrent;
      break;
    case SEEK_END:
      mode = CIO::FileEnd;
      break;
    default:
      break;
    }
    if (self->io->Seek(offset, mode) != 0) return AVERROR(EIO);
    // FFmpeg expects the new absolute offset, also after a relative seek.
    return self->io->GetPosition();
  } catch (...) {
    return AVERROR(EIO);
  }
}

// Each object goes into its member as soon as it exists, so the early returns need no cleanup of
// their own. The exception is the I/O buffer, which belongs to avio only once avio_alloc_context
// has succeeded.
int CApeDecompress::open() {
  auto* buffer = static_cast<uint8_t*>(av_malloc(AvioBufferSize));
  if (!buffer) return ErrorInsufficientMemory;
  avio = avio_alloc_context(buffer, AvioBufferSize, 0, this, &CApeDecompress::readPacket, nullptr,
                            &CApeDecompress::seekStream);
  if (!avio) {
    av_free(buffer);
    return ErrorInsufficientMemory;
  }
  format = avformat_alloc_context();
  if (!format) return ErrorInsufficientMemory;
  format->pb = avio;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the Monkey's Audio demuxer: no probing into other formats.
  const AVInputFormat* ape = av_find_input_format("ape");
  if (!ape) return ErrorUnsupportedFileType;
  if (avformat_open_input(&format, nullptr, ape, nullptr) < 0) {
    format = nullptr; // freed by a failed open
    return ErrorInvalidInputFile;
  }
  for (unsigned s = 0; s < format->nb_streams; ++s) {
    if (format->streams[s]->codecpar->codec_id == AV_CODEC_ID_APE) {
      streamIndex = static_cast<int>(s);
      break;
    }
  }
  if (streamIndex < 0) return ErrorInvalidInputFile;
  AVStream* stream = format->streams[streamIndex];
  AVCodecParameters* par = stream->codecpar;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_APE);
  if (!codec) return ErrorUnsupportedFileType;
  decoder = avcodec_alloc_context3(codec);
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (!decoder || !frame || !packet) return ErrorInsufficientMemory;
  if (avcodec_parameters_to_context(decoder, par) < 0 || avcodec_open2(decoder, codec, nullptr) < 0) {
    return ErrorInvalidInputFile;
  }
  sampleRate = par->sample_rate;
  channels = par->ch_layout.nb_channels;
  bitsPerSample = par->bits_per_coded_sample;
  // copyOut and the block size calculation rely on these limits: one or two channels and 8, 16 or
  // 24 bits.
  if (sampleRate <= 0 || channels < 1 || channels > 2 ||
      (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24)) {
    return ErrorInvalidInputFile;
  }
  // The demuxer passes on three little-endian 16-bit fields: version, level and flags. The bytes
  // 96 0F at the front, for example, give 0x0F96 = 3990.
  if (par->extradata && par->extradata_size >= 6) {
    fileVersion = par->extradata[0] | (par->extradata[1] << 8);
    compressionLevel = par->extradata[2] | (par->extradata[3] << 8);
    formatFlags = par->extradata[4] | (par->extradata[5] << 8);
  }
  // Converts the duration from stream time units to blocks. Without a known duration totalBlocks
  // stays 0, and Seek then has no upper limit to apply.
  if (stream->duration > 0) totalBlocks = av_rescale_q(stream->duration, stream->time_base, AVRational{1, sampleRate});
  return ErrorSuccess;
}

// With AVFMT_FLAG_CUSTOM_IO, closing the format context leaves avio alone, so it is released here,
// after its last user. The buffer is taken from avio->buffer because FFmpeg may have replaced the
// one allocated in open.
void CApeDecompress::close() {
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  if (format) avformat_close_input(&format);
  if (avio) {
    av_freep(&avio->buffer);
    avio_context_free(&avio);
  }
}

bool CApeDecompress::nextFrame(int& error) {
  error = ErrorSuccess;
  int empty = 0;
  for (;;) {
    int rc = avcodec_receive_frame(decoder, frame);
    if (rc == 0) {
      // Without a timestamp frameStart keeps its value. GetData has moved it on by every sample
      // delivered or dropped, so it already names the block after the previous frame.
      if (frame->pts != AV_NOPTS_VALUE) {
        frameStart = av_rescale_q(frame->pts, format->streams[streamIndex]->time_base, AVRational{1, sampleRate});
      }
      frameSamples = frame->nb_samples;
      frameUsed = 0;
      return true;
    }
    if (rc == AVERROR_EOF) return false;
    if (rc != AVERROR(EAGAIN)) {
      error = ErrorDecompressingFrame;
      return false;
    }
    if (inputDone) return false;
    // The count starts anew with each call and includes packets of other streams, so it limits the
    // work done for a single frame.
    if (++empty > MaxEmptyPackets) {
      error = ErrorDecompressingFrame;
      return false;
    }
    rc = av_read_frame(format, packet);
    if (rc < 0) {
      // An empty packet tells the decoder that no input follows. The loop goes on, because frames
      // still held inside the decoder come out before it reports AVERROR_EOF.
      inputDone = true;
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    if (packet->stream_index == streamIndex) {
      rc = avcodec_send_packet(decoder, packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        av_packet_unref(packet);
        error = ErrorDecompressingFrame;
        return false;
      }
    }
    av_packet_unref(packet);
  }
}

// Handles one channel at a time: out starts at the channel's place in the first block and moves on
// by a whole block per sample. from and count are in blocks and must lie within the held frame.
void CApeDecompress::copyOut(unsigned char* to, int from, int count) const {
  for (int c = 0; c < channels; ++c) {
    const uint8_t* plane = frame->extended_data[c];
    unsigned char* out = to;
    switch (bitsPerSample) {
    case 8:
      out += c;
      for (int i = from; i < from + count; ++i, out += channels) *out = plane[i];
      break;
    case 16: {
      const auto* s = reinterpret_cast<const int16_t*>(plane);
      out += 2 * c;
      for (int i = from; i < from + count; ++i, out += 2 * channels) {
        auto v = static_cast<uint16_t>(s[i]);
        out[0] = static_cast<unsigned char>(v);
        out[1] = static_cast<unsigned char>(v >> 8);
      }
      break;
    }
    default: {
      // 24-bit samples sit in the top of 32-bit ones.
      const auto* s = reinterpret_cast<const int32_t*>(plane);
      out += 3 * c;
      for (int i = from; i < from + count; ++i, out += 3 * channels) {
        auto v = static_cast<uint32_t>(s[i]);
        // The low byte is padding and is left out: 0x12345600 is written as 56 34 12.
        out[0] = static_cast<unsigned char>(v >> 8);
        out[1] = static_cast<unsigned char>(v >> 16);
        out[2] = static_cast<unsigned char>(v >> 24);
      }
    }
    }
  }
}

int CApeDecompress::GetData(unsigned char* buffer, int64_t blocks, int64_t* retrieved) {
  if (retrieved) *retrieved = 0;
  if (!buffer || blocks < 0) return ErrorBadParameter;
  const int blockAlign = channels * (bitsPerSample / 8);
  int64_t done = 0;
  while (done < blocks) {
    if (frameUsed >= frameSamples) {
      int error = ErrorSuccess;
      // Marks the frame as gone before the next one is decoded, so that after an error or the end
      // a later call asks nextFrame again and does not reuse old samples.
      frameSamples = 0;
      if (!nextFrame(error)) {
        if (error != ErrorSuccess) {
          if (retrieved) *retrieved = done;
          return error;
        }
        // The end of the file is no error: the call succeeds with fewer blocks than asked for, or
        // with none.
        break;
      }
      if (skipTo >= 0) {
        // Drop what lies before the block that the seek asked for.
        int64_t drop = std::clamp<int64_t>(skipTo - frameStart, 0, frameSamples);
        frameUsed = static_cast<int>(drop);
        if (frameUsed < frameSamples) skipTo = -1;
        frameStart += drop;
        current = frameStart;
        continue;
      }
      current = frameStart;
    }
    int count = static_cast<int>(std::min<int64_t>(blocks - done, frameSamples - frameUsed));
    copyOut(buffer + done * blockAlign, frameUsed, count);
    frameUsed += count;
    done += count;
    current += count;
    frameStart += count;
  }
  if (retrieved) *retrieved = done;
  return ErrorSuccess;
}

int CApeDecompress::Seek(int64_t block) {
  if (block < 0) block = 0;
  // totalBlocks itself is allowed and means the end, where GetData finds nothing left to deliver.
  if (totalBlocks > 0 && block > totalBlocks) block = totalBlocks;
  AVStream* stream = format->streams[streamIndex];
  int64_t ts = av_rescale_q(block, AVRational{1, sampleRate}, stream->time_base);
  if (av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0) {
    // When the demuxer cannot reach the target, reading restarts at the beginning and skipTo
    // discards everything before the block; slower, but it arrives at the same place.
    if (av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) return ErrorDecompressingFrame;
  }
  // The decoder must forget samples from the old position. The flush also ends draining, so
  // decoding can resume after the end of the file was reached, provided inputDone is cleared with
  // it.
  avcodec_flush_buffers(decoder);
  inputDone = false;
  frameSamples = frameUsed = 0;
  // The frame after the seek carries its own start; until then, the frame start.
  frameStart = 0;
  skipTo = block;
  current = block;
  return ErrorSuccess;
}

// Answers from values stored by open and from the read position, without touching the stream.
// Times are cut to whole milliseconds: 100000 blocks at 44100 Hz give 2267. A field not listed
// yields -1.
int64_t CApeDecompress::GetInfo(APE_DECOMPRESS_FIELDS field, int64_t, int64_t) {
  switch (field) {
  case APE_INFO_FILE_VERSION:
    return fileVersion;
  case APE_INFO_COMPRESSION_LEVEL:
    return compressionLevel;
  case APE_INFO_FORMAT_FLAGS:
    return formatFlags;
  case APE_INFO_SAMPLE_RATE:
    return sampleRate;
  case APE_INFO_BITS_PER_SAMPLE:
    return bitsPerSample;
  case APE_INFO_BYTES_PER_SAMPLE:
    return bitsPerSample / 8;
  case APE_INFO_CHANNELS:
    return channels;
  case APE_INFO_BLOCK_ALIGN:
    return channels * (bitsPerSample / 8);
  case APE_INFO_TOTAL_BLOCKS:
  case APE_DECOMPRESS_TOTAL_BLOCKS:
    return totalBlocks;
  case APE_INFO_LENGTH_MS:
  case APE_DECOMPRESS_LENGTH_MS:
    return sampleRate > 0 ? totalBlocks * 1000 / sampleRate : 0;
  case APE_DECOMPRESS_CURRENT_BLOCK:
    return current;
  case APE_DECOMPRESS_CURRENT_MS:
    return sampleRate > 0 ? current * 1000 / sampleRate : 0;
  default:
    return -1;
  }
}

} // namespace APE
