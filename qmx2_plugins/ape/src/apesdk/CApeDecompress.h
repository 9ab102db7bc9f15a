#pragma once

#include <string>

#include "apesdk/IAPEDecompress.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace APE {

// The decompressor over FFmpeg's Monkey's Audio demuxer and decoder: the
// demuxer reads through a custom AVIO fed by the CIO, the decoder's planar
// output is interleaved into the file's own sample format, and the current
// block is kept here (frames carry a time only at the start of each file
// frame, so seeks land on the frame before and decode up to the block).
class CApeDecompress : public IAPEDecompress {
public:
  // Throws nothing; ok() says whether the file opened, error() the code.
  explicit CApeDecompress(CIO* io);
  ~CApeDecompress() override;
  CApeDecompress(const CApeDecompress&) = delete;
  CApeDecompress& operator=(const CApeDecompress&) = delete;

  bool ok() const { return openError == 0; }
  int error() const { return openError; }

  int GetData(unsigned char* buffer, int64_t blocks, int64_t* retrieved) override;
  int Seek(int64_t blockOffset) override;
  int64_t GetInfo(APE_DECOMPRESS_FIELDS field, int64_t parameter1 = 0, int64_t parameter2 = 0) override;

private:
  static int readPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t seekStream(void* opaque, int64_t offset, int whence);
  int open();
  void close();
  // Decodes the next frame into `frame`; false at the end, error on failure.
  bool nextFrame(int& error);
  void copyOut(unsigned char* to, int from, int count) const;

  CIO* io;
  AVIOContext* avio = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int openError = 0;
  int streamIndex = -1;
  int32_t sampleRate = 0, channels = 0, bitsPerSample = 0;
  int32_t fileVersion = 0, compressionLevel = 0, formatFlags = 0;
  int64_t totalBlocks = 0;
  int64_t current = 0;     // the block the next GetData delivers
  int64_t frameStart = 0;  // block of frame's first sample
  int frameUsed = 0;       // samples of frame already delivered
  int frameSamples = 0;    // samples in frame (0: none held)
  int64_t skipTo = -1;     // after a seek: drop samples before this block
  bool inputDone = false;
};

} // namespace APE
