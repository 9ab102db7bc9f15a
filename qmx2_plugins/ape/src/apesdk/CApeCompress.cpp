/*
 * Turns raw PCM into a Monkey's Audio file. StartEx checks the format, sizes the seek table and
 * writes a placeholder header; AddData gathers bytes in pending and has encodePending code them
 * whenever a frame is full; Finish codes the remainder and writes the header again with the real
 * counts. The started flag makes AddData and Finish refuse calls outside a session. position
 * follows the output offset and supplies the seek table entries, so everything written has to go
 * through writeAll.
 */
#include "apesdk/CApeCompress.h"

#include <algorithm>
#include <cstring>

#include "apesdk/ApeErrors.h"
#include "apesdk/CIO.h"

extern "C" {
#include <libavutil/crc.h>
}

namespace APE {

namespace {

constexpr uint16_t FlagEightBit = 1;
constexpr uint16_t FlagTwentyFourBit = 8;
constexpr uint16_t FlagCreateWavHeader = 32;

// Appends the lowest bytes of value, least significant first, whatever the host's byte order: 3990
// in two bytes becomes 96 0F.
void putLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

IAPECompress* CreateIAPECompress(int* errorCode) {
  if (errorCode) *errorCode = ErrorSuccess;
  return new CApeCompress();
}

uint32_t CApeCompress::blocksPerFrame(int compressionLevel) {
  return compressionLevel >= CompressionLevelInsane ? 73728u * 16 : 73728u * 4;
}

int CApeCompress::StartEx(CIO* target, const WAVEFORMATEX* wfe, int64_t maxAudioBytes, int compressionLevel,
                          const void* headerData, int64_t headerBytes) {
  if (started) return ErrorBadParameter;
  if (!target || !wfe || maxAudioBytes <= 0) return ErrorBadParameter;
  if (compressionLevel % 1000 || compressionLevel < CompressionLevelFast || compressionLevel > CompressionLevelInsane) {
    return ErrorBadParameter;
  }
  // Stored WAVE headers are not written by this encoder.
  if (headerBytes != CreateWavHeaderOnDecompression && (headerBytes != 0 || headerData)) return ErrorBadParameter;
  if (wfe->wFormatTag != WaveFormatPcm || (wfe->nChannels != 1 && wfe->nChannels != 2) ||
      (wfe->wBitsPerSample != 8 && wfe->wBitsPerSample != 16 && wfe->wBitsPerSample != 24) ||
      wfe->nSamplesPerSec == 0) {
    return ErrorInvalidInputFile;
  }
  io = target;
  format = *wfe;
  level = compressionLevel;
  blockAlign = static_cast<uint32_t>(wfe->nChannels) * (wfe->wBitsPerSample / 8u);
  frameBlocks = blocksPerFrame(compressionLevel);
  uint64_t frameBytes = uint64_t{frameBlocks} * blockAlign;
  // The extra frame covers a partial last one. With 16-bit stereo and 294912 blocks per frame, a
  // frame is 1179648 bytes, so a limit of 10000000 bytes gives 8 + 1 = 9 entries; an exact
  // multiple leaves one spare.
  maxFrames = static_cast<uint32_t>(static_cast<uint64_t>(maxAudioBytes) / frameBytes + 1);
  encoder = std::make_unique<CApeFrameEncoder>(wfe->nChannels, compressionLevel);
  pending.clear();
  pending.reserve(frameBytes);
  // The table's size is fixed from here on, because the audio starts right behind it. Entries that
  // no frame fills stay zero.
  seekTable.assign(maxFrames, 0);
  lastFrameBlocks = 0;
  frameCount = 0;
  audioDataBytes = 0;
  position = 0;
  started = true;
  // A placeholder of the final size; Finish writes the real one over it.
  int rc = writeHeader();
  if (rc != ErrorSuccess) {
    started = false;
    encoder.reset();
  }
  return rc;
}

int CApeCompress::writeAll(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (bytes > 0) {
    // Write takes a 32-bit count, so large buffers go out in parts of at most 1 GiB.
    uint32_t part = static_cast<uint32_t>(std::min<size_t>(bytes, 1u << 30));
    uint32_t written = 0;
    // A short write is continued from where it stopped, but one that makes no progress is an
    // error, otherwise the loop would never end.
    if (io->Write(p, part, &written) != 0 || written == 0) return ErrorIoWrite;
    p += written;
    bytes -= written;
    position += written;
  }
  return ErrorSuccess;
}

// The length depends only on maxFrames, so the second call, from Finish, covers exactly the bytes
// of the first and leaves the audio behind them untouched. The fields up to the MD5 add up to
// DescriptorBytes and those from the level to the sample rate to HeaderBytes; a change to the
// fields must keep both sums.
int CApeCompress::writeHeader() {
  uint32_t frames = frameCount;
  std::vector<uint8_t> out;
  out.reserve(DescriptorBytes + HeaderBytes + maxFrames * 4u);
  out.insert(out.end(), {'M', 'A', 'C', ' '});
  putLE(out, FileVersion, 2);
  putLE(out, 0, 2);
  putLE(out, DescriptorBytes, 4);
  putLE(out, HeaderBytes, 4);
  putLE(out, uint64_t{maxFrames} * 4, 4);
  putLE(out, 0, 4); // WAVE header bytes
  putLE(out, audioDataBytes & 0xFFFFFFFFu, 4);
  putLE(out, audioDataBytes >> 32, 4);
  putLE(out, 0, 4); // WAVE tail bytes
  out.insert(out.end(), 16, 0); // MD5: none
  uint16_t flags = FlagCreateWavHeader;
  if (format.wBitsPerSample == 8) flags |= FlagEightBit;
  if (format.wBitsPerSample == 24) flags |= FlagTwentyFourBit;
  putLE(out, static_cast<uint32_t>(level), 2);
  putLE(out, flags, 2);
  putLE(out, frameBlocks, 4);
  putLE(out, lastFrameBlocks, 4);
  putLE(out, frames, 4);
  putLE(out, format.wBitsPerSample, 2);
  putLE(out, format.nChannels, 2);
  putLE(out, format.nSamplesPerSec, 4);
  for (uint32_t entry : seekTable) putLE(out, entry, 4);
  return writeAll(out.data(), out.size());
}

int CApeCompress::AddData(const unsigned char* data, int64_t bytes) {
  if (!started) return ErrorBadParameter;
  if (bytes < 0 || (bytes > 0 && !data)) return ErrorBadParameter;
  size_t frameBytes = size_t{frameBlocks} * blockAlign;
  while (bytes > 0) {
    // Fills pending up to one frame at most. Input may be cut anywhere, even inside a sample,
    // since the bytes are only split into blocks once the frame is full.
    size_t part = std::min<size_t>(static_cast<size_t>(bytes), frameBytes - pending.size());
    pending.insert(pending.end(), data, data + part);
    data += part;
    bytes -= static_cast<int64_t>(part);
    if (pending.size() == frameBytes) {
      int rc = encodePending();
      if (rc != ErrorSuccess) return rc;
    }
  }
  return ErrorSuccess;
}

int CApeCompress::encodePending() {
  // Whole blocks only; a partial block at the end is dropped.
  uint32_t blocks = static_cast<uint32_t>(pending.size() / blockAlign);
  if (blocks == 0) {
    pending.clear();
    return ErrorSuccess;
  }
  uint32_t frame = frameCount;
  // Checked before encoding, as seekTable has no entry for a further frame and cannot grow.
  if (frame >= maxFrames) return ErrorApeCompressTooMuchData;
  size_t values = size_t{blocks} * format.nChannels;
  const uint8_t* p = pending.data();
  samples.resize(values);
  switch (format.wBitsPerSample) {
  case 8:
    // 8-bit PCM is unsigned with silence at 128, so 128 becomes 0 and 0 becomes -128.
    for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int32_t>(p[i]) - 128;
    break;
  case 16:
    for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    break;
  default:
    for (size_t i = 0; i < values; ++i) {
      uint32_t v = p[3 * i] | (p[3 * i + 1] << 8) | (static_cast<uint32_t>(p[3 * i + 2]) << 16);
      // Moving the 24 bits to the top and back copies the sign bit down: 0xFFFFFF becomes
      // 0xFFFFFF00 and then -1.
      samples[i] = static_cast<int32_t>(v << 8) >> 8;
    }
  }
  size_t used = size_t{blocks} * blockAlign;
  // The checksum covers the raw PCM bytes, not the converted samples. The final shift drops the
  // lowest bit and clears bit 31, which the frame keeps for its flag.
  uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, p, used);
  crc = ~crc >> 1;
  const std::vector<uint8_t>& stored = encoder->encodeFrame(samples.data(), static_cast<int>(blocks), crc);
  // Seek table entries have 32 bits, so a frame that would start beyond 4 GiB cannot be listed.
  if (position > 0xFFFFFFFFu) return ErrorApeCompressTooMuchData;
  seekTable[frame] = static_cast<uint32_t>(position);
  int rc = writeAll(stored.data(), stored.size());
  if (rc != ErrorSuccess) return rc;
  // The totals and lastFrameBlocks change only after the whole frame is written, so they count
  // complete frames alone. The last call leaves lastFrameBlocks with the length of the final
  // frame, which is shorter than frameBlocks unless the audio ends on a frame boundary.
  audioDataBytes += stored.size();
  lastFrameBlocks = blocks;
  ++frameCount;
  pending.clear();
  return ErrorSuccess;
}

int CApeCompress::Finish(const unsigned char* terminatingData, int64_t terminatingBytes, int64_t) {
  if (!started) return ErrorBadParameter;
  if (terminatingBytes > 0 && terminatingData) return ErrorBadParameter;
  int rc = encodePending();
  if (rc != ErrorSuccess) return rc;
  if (io->Seek(0, CIO::FileBegin) != 0) return ErrorIoWrite;
  uint64_t end = position;
  // writeAll adds to position, so it restarts at zero for the rewritten header and gets the end
  // offset back afterwards.
  position = 0;
  rc = writeHeader();
  position = end;
  if (rc != ErrorSuccess) return rc;
  if (io->Seek(0, CIO::FileEnd) != 0) return ErrorIoWrite;
  started = false;
  encoder.reset();
  return ErrorSuccess;
}

// Ends the session without touching the output: the placeholder header and the frames written so
// far stay as they are.
int CApeCompress::Kill() {
  started = false;
  encoder.reset();
  pending.clear();
  return ErrorSuccess;
}

} // namespace APE
