/*
 * Feeds both loaders and the MediaInfo field dump input that is no usable media, and expects null,
 * an empty text or a dump without stream sections. badFiles builds the samples in memory, cutting
 * some from real files it encodes into the test's folder; the loader test then writes each sample
 * out and hands it over as a file URI.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoFetcher.h"
#include "support/MediaFixtures.h"
#include "veko/uri/CURI.h"

using namespace qmx2_mediainfo_test;
using veko::P;
using veko::String;

namespace {

veko::CURI uriOf(const std::string& path) { return veko::CURI(String::fromUTF8(("file://" + path).c_str())); }

struct BadFile {
  std::string name;
  std::string bytes;
};

// Files no back end may take for media: empty, noise, and real files cut
// inside their headers.
std::vector<BadFile> badFiles(TestFolder& folder) {
  std::vector<BadFile> files;
  files.push_back({"empty.wav", std::string()});
  // All ones is how an MPEG audio frame header begins, so this file stops after the first byte of
  // a possible header.
  files.push_back({"one.mp3", std::string("\xff")});
  for (uint32_t seed : {1u, 2u, 3u}) files.push_back({"noise" + std::to_string(seed) + ".bin", noise(4096 * seed, seed)});
  files.push_back({"noise.mkv", noise(100000, 9)});

  Tags tags{"A", "B", "C", "1", "G", "2000"};
  writeWav(folder.file("w.wav"), 8000, 1, 16, 0.2, &tags);
  encodeMp3(folder.file("m.mp3"), 44100, 1, 0.5, tags);
  encodeFlac(folder.file("f.flac"), 44100, 1, 0.5, tags);
  encodeMatroska(folder.file("k.mkv"), 0.5, 64, 48, tags);
  std::string wav = readBytes(folder.file("w.wav"));
  std::string flac = readBytes(folder.file("f.flac"));
  std::string mkv = readBytes(folder.file("k.mkv"));
  files.push_back({"cut.wav", wav.substr(0, 20)});
  // A FLAC file opens with 4 marker bytes, a 4-byte block header and 34 bytes of STREAMINFO, 42 in
  // all, so 30 bytes end inside STREAMINFO.
  files.push_back({"cut.flac", flac.substr(0, 30)});
  files.push_back({"cut.mkv", mkv.substr(0, 40)});
  return files;
}

class BadInput : public ::testing::Test {
protected:
  // FFmpeg would otherwise write its complaints about these files to standard error.
  void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
  TestFolder folder;
};

} // namespace

TEST_F(BadInput, BothBackEndsAnswerNull) {
  for (const BadFile& bad : badFiles(folder)) {
    std::string path = folder.file(bad.name);
    writeBytes(path, bad.bytes);
    veko::CURI uri = uriOf(path);
    EXPECT_FALSE(veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>()->load(uri)) << bad.name;
    EXPECT_FALSE(veko::makeP<qmx2::mediainfo::loader::ffmpeg::CLoader>()->load(uri)) << bad.name;
  }
  // A failed probe must leave no cache entry behind, whichever sample it was given.
  EXPECT_TRUE(folder.cacheEntries().empty());
}

TEST_F(BadInput, FieldDumpOfAnEmptyFileIsEmpty) {
  std::string path = folder.file("empty.bin");
  writeBytes(path, std::string());
  veko::CURI uri = uriOf(path);
  EXPECT_TRUE(qmx2::mediainfo::loader::mediainfo::CMediaInfoFetcher(uri).fetch().isEmpty());
}

TEST_F(BadInput, FieldDumpOfNoiseEndsNormally) {
  std::string path = folder.file("noise.bin");
  writeBytes(path, noise(3 * 1048576, 5));
  veko::CURI uri = uriOf(path);
  String dump = qmx2::mediainfo::loader::mediainfo::CMediaInfoFetcher(uri).fetch();
  // Stream sections open with this text, so its absence means no stream was made out in the noise.
  EXPECT_EQ(dump.toStdString().find("Infos for"), std::string::npos);
}
