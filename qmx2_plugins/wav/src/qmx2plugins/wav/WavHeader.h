#pragma once

#include <cstdint>
#include <vector>

namespace veko {
class ISeekableInStream;
}

namespace qmx2plugins::wav {

// What the reader needs of a RIFF WAVE (or RF64) file's header: the
// sample layout and where the sample bytes lie. Positions are 64-bit, so
// files over 2 GiB (and RF64 files over 4 GiB) read to their end.
struct SWavInfo {
  int32_t channels = 0;
  int32_t rate = 0;
  int32_t bitsPerSample = 0;
  bool isFloat = false;
  int32_t blockAlign = 0;
  int64_t dataOffset = 0;
  // Clipped to what the file holds: a cut-off data chunk plays to the cut.
  int64_t dataSize = 0;

  int64_t getFrameCount() const { return blockAlign > 0 ? dataSize / blockAlign : 0; }
};

// Reads the chunks up to the sample data: "fmt " (PCM, IEEE float or
// WAVE_FORMAT_EXTENSIBLE with either sub-format), "ds64" of RF64, odd
// chunks padded to even length, unknown chunks skipped. Every size is
// checked against the file's size first. CQMXError when the file is not a
// WAVE file, is cut off before its samples, or holds a layout other than
// 1 to 8 channels of 8/16/24/32-bit integer or 32/64-bit float samples,
// or a rate the framework does not support (the error names it).
SWavInfo readWavHeader(veko::ISeekableInStream& in);

// The header of a PCM file of that layout and data size: the plain 44-byte
// form for up to two channels of 8 or 16 bits, WAVE_FORMAT_EXTENSIBLE
// (68 bytes) otherwise, as the format asks.
std::vector<uint8_t> makeWavHeader(int32_t rate, int32_t channels, int32_t bytesPerSample, uint32_t dataSize);
// Offsets of the two size fields in such a header.
uint32_t riffSizeOffset();
uint32_t dataSizeOffset(int32_t channels, int32_t bytesPerSample);

} // namespace qmx2plugins::wav
