/*
 * Lets libavformat read from a veko stream through a custom AVIOContext. open creates the stream,
 * wraps it with the readPacket and seek callbacks and starts the probe on it. The callbacks get
 * this object as their opaque pointer, so it must outlive the format context.
 */
#include "qmx2plugins/ffmpeg/FFmpegFileInput.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "qmx2/common/CQMXError.h"
#include "qmx2plugins/common/PluginText.h"
#include "veko/errors/CException.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/IURI.h"

namespace qmx2plugins::ffmpeg {

namespace {

constexpr int IoBufferBytes = 0x8000;
constexpr int32_t ShareReadWrite = 2;

} // namespace

CFFmpegFileInput::~CFFmpegFileInput() { close(); }

int CFFmpegFileInput::open(veko::IURI& uri, AVFormatContext** format, AVDictionary** options) {
  close();
  try {
    stream = veko::getStreamManager()->createSeekableInStream(uri, ShareReadWrite);
  } catch (const veko::CException& e) {
    throw qmx2::common::CQMXError(fileErrorText("cannot open", &uri) + veko::String::fromLatin1(" - ") + e.getMessage());
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferBytes));
  if (buffer) io = avio_alloc_context(buffer, IoBufferBytes, 0, this, &CFFmpegFileInput::readPacket, nullptr,
                                      &CFFmpegFileInput::seek);
  if (!io) {
    // The buffer belongs to the AVIOContext only once that exists.
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  *format = avformat_alloc_context();
  // The stream and the AVIOContext stay behind on this path and are released by the next close or
  // the destructor.
  if (!*format) return AVERROR(ENOMEM);
  (*format)->pb = io;
  // The context is ours to free, not avformat_close_input's.
  (*format)->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The name only tells the probe the extension: nothing opens it.
  const std::string name = "file:" + localPathOf(&uri);
  // On failure libavformat frees the format context and nulls the pointer, but leaves the custom
  // AVIOContext to close.
  return avformat_open_input(format, name.c_str(), nullptr, options);
}

void CFFmpegFileInput::close() {
  if (io) {
    // libavformat may have replaced the buffer open allocated, so the current one is freed, and
    // first, as avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
  stream = nullptr;
}

int CFFmpegFileInput::readPacket(void* opaque, unsigned char* buffer, int size) {
  auto* self = static_cast<CFFmpegFileInput*>(opaque);
  try {
    int32_t n = self->stream->read(buffer, size);
    // FFmpeg wants the end said as AVERROR_EOF, not as 0 bytes.
    return n > 0 ? n : AVERROR_EOF;
  } catch (const veko::CException&) {
    return AVERROR(EIO);
  }
}

int64_t CFFmpegFileInput::seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<CFFmpegFileInput*>(opaque);
  try {
    const int64_t size = self->stream->getSize();
    // A size query, which must not move the stream.
    if (whence & AVSEEK_SIZE) return size;
    int64_t target = offset;
    // The mask removes flags such as AVSEEK_FORCE. From the end, offset -128 in a 1000-byte file
    // gives 872.
    if ((whence & 3) == SEEK_CUR) target += self->stream->getPosition();
    else if ((whence & 3) == SEEK_END) target += size;
    if (target < 0) return AVERROR(EINVAL);
    self->stream->seek(target);
    return self->stream->getPosition();
  } catch (const veko::CException&) {
    return AVERROR(EIO);
  }
}

} // namespace qmx2plugins::ffmpeg
