/*
 * Exercises the compressor, the decompressor and the wave header helpers directly, without the
 * plug-in's source and writer classes. The compressor is checked for what it refuses and for the
 * size it reaches; the decompressor gets files made by encodeApe and is checked for the fields it
 * reports and for exact seeking. Several lengths are built from the file frame of 294912 blocks,
 * so that data crosses frame borders.
 */
#include "ApeTestSupport.h"

#include <cstring>

#include "apesdk/ApeErrors.h"
#include "apesdk/CApeDecompress.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;
using qmx2plugins::test::uriOf;

TEST(ApeCompress, RefusesWhatItCannotWrite) {
  TempFolder folder;
  CApeIo io(*uriOf(folder.file("x.ape")));
  APE::CApeCompress compress;
  APE::WAVEFORMATEX wfe{};
  APE::FillWaveFormatEx(&wfe, 44100, 32, 2);
  EXPECT_EQ(APE::ErrorInvalidInputFile, compress.StartEx(&io, &wfe, 1000000, 2000, nullptr, -1));
  APE::FillWaveFormatEx(&wfe, 44100, 16, 6);
  EXPECT_EQ(APE::ErrorInvalidInputFile, compress.StartEx(&io, &wfe, 1000000, 2000, nullptr, -1));
  APE::FillWaveFormatEx(&wfe, 44100, 16, 2);
  // The format is acceptable now, so the refusal comes from the level: 2500 lies between the
  // levels 2000 and 3000.
  EXPECT_EQ(APE::ErrorBadParameter, compress.StartEx(&io, &wfe, 1000000, 2500, nullptr, -1));
  // No StartEx has succeeded, so there is no running encoder to take the data.
  EXPECT_EQ(APE::ErrorBadParameter, compress.AddData(reinterpret_cast<const unsigned char*>("ab"), 2));
  // Nothing was written for any refusal.
  EXPECT_FALSE(std::filesystem::exists(folder.file("x.ape")));
}

TEST(ApeCompress, MoreThanTheMaximumIsRefused) {
  TempFolder folder;
  CApeIo io(*uriOf(folder.file("x.ape")));
  APE::CApeCompress compress;
  APE::WAVEFORMATEX wfe{};
  APE::FillWaveFormatEx(&wfe, 8000, 8, 1);
  ASSERT_EQ(0, compress.StartEx(&io, &wfe, 1000, 1000, nullptr, -1));
  // 589824 bytes of 8-bit silence, far above the 1000 given to StartEx.
  Bytes pcm(294912 * 2, 128);
  EXPECT_EQ(APE::ErrorApeCompressTooMuchData, compress.AddData(pcm.data(), static_cast<int64_t>(pcm.size())));
}

TEST(ApeCompress, MusicIsSmallerThanItsPcm) {
  TempFolder folder;
  std::string path = folder.file("m.ape");
  Bytes pcm = makePcm(Signal::Music, 441000, 44100, 2, 2, 3);
  ASSERT_EQ(0, encodeApe(path, pcm, 44100, 2, 2));
  // Asks for less than 70 percent in whole numbers: 1764000 bytes of PCM must shrink below
  // 1234800.
  EXPECT_LT(std::filesystem::file_size(path) * 10, pcm.size() * 7);
}

TEST(ApeDecompress, ReadsInfoAndSeeksToTheBlock) {
  TempFolder folder;
  std::string path = folder.file("s.ape");
  // Two full file frames and a short third one of 5000 blocks.
  const int64_t frames = 294912 * 2 + 5000;
  Bytes pcm = makePcm(Signal::Music, frames, 44100, 2, 2, 5);
  ASSERT_EQ(0, encodeApe(path, pcm, 44100, 2, 2));
  CApeIo io(*uriOf(path));
  // Preset to a nonzero value, so the zero below proves that the call wrote it.
  int error = -5;
  std::unique_ptr<APE::IAPEDecompress> d(APE::CreateIAPEDecompressEx(&io, &error));
  ASSERT_TRUE(d);
  EXPECT_EQ(0, error);
  EXPECT_EQ(44100, d->GetInfo(APE::APE_INFO_SAMPLE_RATE));
  EXPECT_EQ(2, d->GetInfo(APE::APE_INFO_CHANNELS));
  EXPECT_EQ(2, d->GetInfo(APE::APE_INFO_BYTES_PER_SAMPLE));
  EXPECT_EQ(4, d->GetInfo(APE::APE_INFO_BLOCK_ALIGN));
  EXPECT_EQ(frames, d->GetInfo(APE::APE_INFO_TOTAL_BLOCKS));
  EXPECT_EQ(frames * 1000 / 44100, d->GetInfo(APE::APE_INFO_LENGTH_MS));
  EXPECT_EQ(3990, d->GetInfo(APE::APE_INFO_FILE_VERSION));
  EXPECT_EQ(2000, d->GetInfo(APE::APE_INFO_COMPRESSION_LEVEL));
  EXPECT_EQ(-1, d->GetInfo(static_cast<APE::APE_DECOMPRESS_FIELDS>(4242)));
  // Into the second and the third file frame, and back to the first.
  for (int64_t target : {int64_t{400000}, int64_t{294912 * 2 + 10}, int64_t{17}}) {
    ASSERT_EQ(0, d->Seek(target));
    Bytes got(4000 * 4);
    int64_t n = 0;
    ASSERT_EQ(0, d->GetData(got.data(), 4000, &n));
    ASSERT_EQ(4000, n);
    // The position moves by what was read: a seek to 400000 ends at 404000.
    EXPECT_EQ(target + 4000, d->GetInfo(APE::APE_DECOMPRESS_CURRENT_BLOCK));
    // A block has 4 bytes, so block 17 starts at byte 68 of the PCM.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), pcm.begin() + target * 4)) << target;
  }
}

TEST(ApeDecompress, AnythingElseGivesNoDecompressor) {
  TempFolder folder;
  std::string path = folder.file("r.ape");
  qmx2plugins::test::writeFile(path, qmx2plugins::test::randomBytes(5000, 3));
  CApeIo io(*uriOf(path));
  int error = 0;
  EXPECT_EQ(nullptr, APE::CreateIAPEDecompressEx(&io, &error));
  EXPECT_NE(0, error);
  CApeIo missing(*uriOf(folder.file("none.ape")));
  EXPECT_EQ(nullptr, APE::CreateIAPEDecompressEx(&missing, &error));
}

TEST(WaveFormat, RecordAndHeaderDescribeThePcm) {
  APE::WAVEFORMATEX wfe;
  // Filled with a pattern first, so that a field left unset would show.
  std::memset(&wfe, 0x55, sizeof wfe);
  APE::FillWaveFormatEx(&wfe, 44100, 16, 2);
  EXPECT_EQ(1, wfe.wFormatTag);
  EXPECT_EQ(2, wfe.nChannels);
  EXPECT_EQ(44100u, wfe.nSamplesPerSec);
  EXPECT_EQ(4, wfe.nBlockAlign);
  EXPECT_EQ(176400u, wfe.nAvgBytesPerSec);
  EXPECT_EQ(0, wfe.cbSize);
  APE::WAVE_HEADER h;
  APE::FillWaveHeader(&h, 1000, &wfe, 0);
  EXPECT_EQ(0, std::memcmp(h.cRIFFHeader, "RIFF", 4));
  // A RIFF size leaves out its own first 8 bytes: 1000 data bytes plus a 44-byte header less 8 is
  // 1036.
  EXPECT_EQ(1036u, h.nRIFFBytes);
  EXPECT_EQ(1000u, h.nDataBytes);
  EXPECT_EQ(16, h.nBitsPerSample);
}

} // namespace
} // namespace qmx2::ape::test
