#pragma once

#include <cstdint>

namespace APE {

class CIO;

// Information ids of GetInfo.
enum APE_DECOMPRESS_FIELDS : int32_t {
  APE_INFO_FILE_VERSION = 1000,
  APE_INFO_COMPRESSION_LEVEL = 1001,
  APE_INFO_FORMAT_FLAGS = 1002,
  APE_INFO_SAMPLE_RATE = 1003,
  APE_INFO_BITS_PER_SAMPLE = 1004,
  APE_INFO_BYTES_PER_SAMPLE = 1005,
  APE_INFO_CHANNELS = 1006,
  APE_INFO_BLOCK_ALIGN = 1007,
  APE_INFO_BLOCKS_PER_FRAME = 1008,
  APE_INFO_FINAL_FRAME_BLOCKS = 1009,
  APE_INFO_TOTAL_FRAMES = 1010,
  APE_INFO_TOTAL_BLOCKS = 1016,
  APE_INFO_LENGTH_MS = 1017,
  APE_DECOMPRESS_CURRENT_BLOCK = 2000,
  APE_DECOMPRESS_CURRENT_MS = 2001,
  APE_DECOMPRESS_TOTAL_BLOCKS = 2002,
  APE_DECOMPRESS_LENGTH_MS = 2003,
};

// A Monkey's Audio decoder: interleaved PCM blocks (one sample of every
// channel) in the file's own format, from the current block on.
class IAPEDecompress {
public:
  virtual ~IAPEDecompress() = default;
  // Up to blocks blocks into buffer; *retrieved says how many (0 at the
  // end). 0, or an SDK error code.
  virtual int GetData(unsigned char* buffer, int64_t blocks, int64_t* retrieved) = 0;
  // The next GetData starts at this block. 0, or an SDK error code.
  virtual int Seek(int64_t blockOffset) = 0;
  // -1 for an id it does not know.
  virtual int64_t GetInfo(APE_DECOMPRESS_FIELDS field, int64_t parameter1 = 0, int64_t parameter2 = 0) = 0;
};

// A decompressor over io (borrowed; it must outlive the decompressor), or
// null with the code in *errorCode (when given) for anything that is not a
// readable Monkey's Audio file.
IAPEDecompress* CreateIAPEDecompressEx(CIO* io, int* errorCode = nullptr);

} // namespace APE
