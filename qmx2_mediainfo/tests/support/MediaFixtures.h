#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmx2_mediainfo_test {

// Tag texts of a fixture; empty ones are left out.
struct Tags {
  std::string album;
  std::string artist;
  std::string title;
  std::string track;
  std::string genre;
  std::string date;
};

// A folder of its own for one test, removed with everything in it at the
// end. It also becomes $TMPDIR, so the cache's entries land inside it.
class TestFolder {
public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return folder; }
  std::string file(const std::string& name) const { return folder + "/" + name; }
  // The cache's folder: the private temporary folder under $TMPDIR.
  std::string cacheFolder() const;
  // Names of the files in the cache folder.
  std::vector<std::string> cacheEntries() const;

private:
  std::string folder;
  std::string oldTmpdir;
  bool hadTmpdir = false;
};

// A 16-bit PCM WAV of a sine written by hand, with a LIST-INFO chunk of
// the tags when given.
void writeWav(const std::string& path, int32_t sampleRate, int32_t channels, int32_t bitsPerSample, double seconds,
              const Tags* tags);
// MP3 through libavcodec's LAME encoder, with the tags as ID3v2.
void encodeMp3(const std::string& path, int32_t sampleRate, int32_t channels, double seconds, const Tags& tags);
// FLAC (16-bit) with the tags as Vorbis comments.
void encodeFlac(const std::string& path, int32_t sampleRate, int32_t channels, double seconds, const Tags& tags);
// Ogg with one audio stream from the named libavcodec encoder ("libvorbis"
// or "libopus"), the tags as the stream's Vorbis comments.
void encodeOgg(const std::string& path, const char* encoder, int32_t sampleRate, int32_t channels, double seconds,
               const Tags& tags);
// Matroska with an MP2 audio stream (0), a SubRip subtitle stream (1) and
// an MPEG-4 video stream (2) of width x height with a 4:3 sample aspect
// ratio; the tags are written as Matroska tags.
void encodeMatroska(const std::string& path, double seconds, int32_t width, int32_t height, const Tags& tags);

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
// Seeded noise, the same for the same seed.
std::string noise(size_t count, uint32_t seed);

// "file://" URI text of a path, as UTF-16.
std::u16string fileUri(const std::string& path);

} // namespace qmx2_mediainfo_test
