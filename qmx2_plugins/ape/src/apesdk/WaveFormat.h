#pragma once

#include <cstdint>

namespace APE {

// The WAVE format record as the SDK takes it: 18 bytes, packed.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

// The 44-byte canonical RIFF WAVE header.
struct WAVE_HEADER {
  char cRIFFHeader[4];
  uint32_t nRIFFBytes;
  char cDataTypeID[4];
  char cFormatHeader[4];
  uint32_t nFormatBytes;
  uint16_t nFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t nBitsPerSample;
  char cDataHeader[4];
  uint32_t nDataBytes;
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVE_HEADER) == 44);

inline constexpr uint16_t WaveFormatPcm = 1;

// PCM at the given rate, width and channel count; block align and byte
// rate follow from them. 0.
int FillWaveFormatEx(WAVEFORMATEX* waveFormat, int sampleRate = 44100, int bitsPerSample = 16, int channels = 2);

// The header of a WAVE file of audioBytes PCM bytes followed by
// terminatingBytes of other chunks. 0; -1 without a record.
int FillWaveHeader(WAVE_HEADER* header, int64_t audioBytes, const WAVEFORMATEX* waveFormat, int64_t terminatingBytes);

} // namespace APE
