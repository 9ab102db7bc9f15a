#pragma once

#include <cstdint>

#include "apesdk/WaveFormat.h"

namespace APE {

class CIO;

inline constexpr int CompressionLevelFast = 1000;
inline constexpr int CompressionLevelNormal = 2000;
inline constexpr int CompressionLevelHigh = 3000;
inline constexpr int CompressionLevelExtraHigh = 4000;
inline constexpr int CompressionLevelInsane = 5000;

// headerBytes of StartEx: no WAVE header stored, one is made on decompression.
inline constexpr int64_t CreateWavHeaderOnDecompression = -1;

// A Monkey's Audio encoder writing through a CIO.
class IAPECompress {
public:
  virtual ~IAPECompress() = default;
  // Starts a file on io (borrowed) for PCM described by waveFormat, at most
  // maxAudioBytes of it (the seek table is sized for that). 0, or an SDK
  // error code (unsupported format, level or parameters).
  virtual int StartEx(CIO* io, const WAVEFORMATEX* waveFormat, int64_t maxAudioBytes, int compressionLevel,
                      const void* headerData, int64_t headerBytes) = 0;
  // Interleaved PCM in the started format. 0, or an SDK error code.
  virtual int AddData(const unsigned char* data, int64_t bytes) = 0;
  // Encodes what is left and writes the final header and seek table. 0, or
  // an SDK error code.
  virtual int Finish(const unsigned char* terminatingData, int64_t terminatingBytes, int64_t wavTerminatingBytes) = 0;
  // Gives up without finishing the file.
  virtual int Kill() = 0;
};

IAPECompress* CreateIAPECompress(int* errorCode = nullptr);

} // namespace APE
