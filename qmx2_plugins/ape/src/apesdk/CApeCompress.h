#pragma once

#include <memory>
#include <vector>

#include "apesdk/CApeFrameEncoder.h"
#include "apesdk/IAPECompress.h"

namespace APE {

// Our encoder of version 3.99 files: descriptor, header, a seek table
// sized for the most audio StartEx allows, then one frame per
// BlocksPerFrame blocks. The header is written as a placeholder at the
// start and again, complete, by Finish. No WAVE header is stored and the
// MD5 field stays zero (no checksum).
class CApeCompress : public IAPECompress {
public:
  static constexpr int FileVersion = 3990;
  static constexpr uint32_t DescriptorBytes = 52;
  static constexpr uint32_t HeaderBytes = 24;

  CApeCompress() = default;
  ~CApeCompress() override = default;
  CApeCompress(const CApeCompress&) = delete;
  CApeCompress& operator=(const CApeCompress&) = delete;

  int StartEx(CIO* io, const WAVEFORMATEX* waveFormat, int64_t maxAudioBytes, int compressionLevel,
              const void* headerData, int64_t headerBytes) override;
  int AddData(const unsigned char* data, int64_t bytes) override;
  int Finish(const unsigned char* terminatingData, int64_t terminatingBytes, int64_t wavTerminatingBytes) override;
  int Kill() override;

  static uint32_t blocksPerFrame(int compressionLevel);

private:
  int writeAll(const void* data, size_t bytes);
  int writeHeader();
  int encodePending();

  CIO* io = nullptr;
  WAVEFORMATEX format{};
  int level = 0;
  uint32_t frameBlocks = 0;
  uint32_t blockAlign = 0;
  uint32_t maxFrames = 0;
  std::unique_ptr<CApeFrameEncoder> encoder;
  std::vector<uint8_t> pending;
  std::vector<int32_t> samples;
  std::vector<uint32_t> seekTable;
  uint32_t lastFrameBlocks = 0;
  uint32_t frameCount = 0;
  uint64_t audioDataBytes = 0;
  uint64_t position = 0;
  bool started = false;
};

} // namespace APE
