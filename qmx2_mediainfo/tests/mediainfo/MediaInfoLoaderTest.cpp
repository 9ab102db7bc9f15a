/*
 * Tests the MediaInfo loader in two ways. Files written by the fixtures go through the real
 * library and show which codes, tags and durations come out. A FakeMediaInfo handed to the loader
 * answers instead from fields set by stream kind, stream number and name, so mapping rules and
 * failures can be staged without a matching file, and its counters show which way a file was
 * opened and whether what was acquired was released. A probe that finds nothing usable gives null
 * and leaves the cache empty. The last tests cover the fetcher, which writes the fields out as
 * text.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoFetcher.h"
#include "qmx2/mediainfo/model/MediaCodes.h"
#include "support/FakeMediaInfo.h"
#include "support/MediaFixtures.h"
#include "support/ModelBuilders.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/win32/RuntimeFolder.h"

using namespace qmx2_mediainfo_test;
using namespace qmx2::mediainfo;
using qmx2::mediainfo::loader::mediainfo::CLoader;
using qmx2::mediainfo::loader::mediainfo::CMediaInfoFetcher;
using veko::P;
using veko::String;

namespace {

// These are MediaInfo's own numbers for its stream kinds, so video comes before audio and the
// values cannot be reordered.
constexpr int32_t General = 0;
constexpr int32_t Video = 1;
constexpr int32_t Audio = 2;

// The path must start with a slash and goes in unescaped, so a name with a space, as in the
// three-minute MP3 below, keeps it.
veko::CURI uriOf(const std::string& path) { return veko::CURI(String::fromUTF8(("file://" + path).c_str())); }

// In order: album, artist, title, track position, genre and date.
const Tags SampleTags{"The Album", "The Artist", "The Title", "7", "Jazz", "1999"};

// What this process has read from files and pipes so far (/proc/self/io).
int64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  // Each line of that file is a name with a colon and a number, so it can be read in pairs. rchar
  // counts the bytes that read calls returned, including those served from the page cache, so a
  // file written a moment ago is counted too.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Names in the private temporary folder that start with the prefix.
int entriesStartingWith(const std::string& prefix) {
  int count = 0;
  // rfind() with position 0 can match only at the start of the name, and each match adds 1. A
  // folder that cannot be opened counts as empty.
  if (DIR* folder = ::opendir(veko::win32::getPrivateTempFolder().c_str())) {
    while (dirent* entry = ::readdir(folder)) count += std::string(entry->d_name).rfind(prefix, 0) == 0;
    ::closedir(folder);
  }
  return count;
}

class MediaInfoBackEnd : public ::testing::Test {
protected:
  TestFolder folder;

  P<IMediaFile> probe(const std::string& path) {
    veko::CURI uri = uriOf(path);
    // Without an argument the loader works with the real library; the scripted tests pass their
    // fake here.
    return veko::makeP<CLoader>()->load(uri);
  }
};

} // namespace

TEST_F(MediaInfoBackEnd, WaveWithListInfo) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 44100, 2, 16, 1.0, &SampleTags);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatWave);
  EXPECT_NEAR(f->getDuration(), 1.0, 0.002);
  EXPECT_EQ(f->getCommonFileExtension().toStdString(), ".wav");
  ASSERT_EQ(f->getAudioStreams()->getCount(), 1);
  EXPECT_EQ(f->getVideoStreams()->getCount(), 0);
  IAudioStream* a = audioAt(*f, 0);
  EXPECT_EQ(a->getCodecID(), CodecPcm);
  EXPECT_EQ(a->getSampleRate(), 44100);
  EXPECT_EQ(a->getChannelCount(), 2);
  EXPECT_EQ(a->getBytesPerSample(), 2);
  // MediaInfo gives RIFF INFO no album field.
  EXPECT_EQ(f->getArtistName().toStdString(), "The Artist");
  EXPECT_EQ(f->getTrackName().toStdString(), "The Title");
  EXPECT_EQ(f->getGenre().toStdString(), "Jazz");
  EXPECT_EQ(f->getRecordedDate().toStdString(), "1999");
}

TEST_F(MediaInfoBackEnd, BitDepthBecomesBytesPerSample) {
  std::string path = folder.file("deep.wav");
  writeWav(path, 48000, 1, 24, 0.5, nullptr);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  // 24 bits make 3 bytes.
  EXPECT_EQ(audioAt(*f, 0)->getBytesPerSample(), 3);
  EXPECT_EQ(audioAt(*f, 0)->getChannelCount(), 1);
  // No tags were written, and a missing field has to come out as an empty string.
  EXPECT_TRUE(f->getAlbumName().isEmpty());
}

TEST_F(MediaInfoBackEnd, Mp3WithId3) {
  std::string path = folder.file("tone.mp3");
  encodeMp3(path, 44100, 2, 2.0, SampleTags);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatMpegAudio);
  EXPECT_NEAR(f->getDuration(), 2.0, 0.1);
  EXPECT_EQ(f->getCommonFileExtension().toStdString(), ".mp3");
  ASSERT_EQ(f->getAudioStreams()->getCount(), 1);
  // Layer 3 and layer 2 have codes of their own in this back end, whereas the FFmpeg one reports
  // layer 2 as plain MPEG audio.
  EXPECT_EQ(audioAt(*f, 0)->getCodecID(), CodecMpegLayer3);
  EXPECT_EQ(audioAt(*f, 0)->getSampleRate(), 44100);
  EXPECT_EQ(audioAt(*f, 0)->getChannelCount(), 2);
  EXPECT_EQ(f->getAlbumName().toStdString(), "The Album");
  EXPECT_EQ(f->getArtistName().toStdString(), "The Artist");
  EXPECT_EQ(f->getTrackPosition().toStdString(), "7");
  EXPECT_EQ(f->getGenre().toStdString(), "Jazz");
}

TEST_F(MediaInfoBackEnd, FlacWithVorbisComments) {
  std::string path = folder.file("tone.flac");
  encodeFlac(path, 48000, 2, 1.0, SampleTags);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatFlac);
  EXPECT_EQ(f->getCommonFileExtension().toStdString(), ".flac");
  EXPECT_NEAR(f->getDuration(), 1.0, 0.1);
  EXPECT_EQ(audioAt(*f, 0)->getCodecID(), CodecFlac);
  EXPECT_EQ(audioAt(*f, 0)->getSampleRate(), 48000);
  EXPECT_EQ(audioAt(*f, 0)->getBytesPerSample(), 2);
  // The same tags lose their album in a WAV file; Vorbis comments have a field for it.
  EXPECT_EQ(f->getAlbumName().toStdString(), "The Album");
  EXPECT_EQ(f->getTrackName().toStdString(), "The Title");
  EXPECT_EQ(f->getTrackPosition().toStdString(), "7");
}

TEST_F(MediaInfoBackEnd, MatroskaStreamsWithoutTags) {
  std::string path = folder.file("clip.mkv");
  encodeMatroska(path, 1.0, 160, 120, SampleTags);
  P<IMediaFile> f = probe(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatMatroska);
  EXPECT_EQ(f->getCommonFileExtension().toStdString(), ".mkv");
  ASSERT_EQ(f->getVideoStreams()->getCount(), 1);
  ASSERT_EQ(f->getAudioStreams()->getCount(), 1);
  IVideoStream* v = videoAt(*f, 0);
  EXPECT_EQ(v->getCodecID(), CodecMpeg4Visual);
  EXPECT_EQ(v->getWidth(), 160);
  EXPECT_EQ(v->getHeight(), 120);
  // The frame alone would be 4:3. Its pixels are 4:3 as well, so the picture is 160 x 4 : 120 x 3
  // = 640 : 360, held as a quotient over 1.
  EXPECT_NEAR(v->getDisplayAspectNum(), 16.0 / 9.0, 0.01);
  EXPECT_EQ(v->getDisplayAspectDen(), 1.0);
  EXPECT_EQ(audioAt(*f, 0)->getCodecID(), CodecMpegLayer2);
  // Matroska is no tag container.
  EXPECT_TRUE(f->getAlbumName().isEmpty());
  EXPECT_TRUE(f->getArtistName().isEmpty());
}

TEST_F(MediaInfoBackEnd, MappingRulesOverScriptedFields) {
  std::string path = folder.file("any.bin");
  // The file has to exist, as load() throws for a missing one, but its single byte does not
  // matter: the answers come from the fake.
  writeBytes(path, "x");
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  fake->set(General, 0, "Format", "Wave");
  // Durations arrive as text in milliseconds and are reported in seconds, so this is 183.0.
  fake->set(General, 0, "Duration", "183000");
  fake->set(General, 0, "AudioCount", "2");
  fake->set(General, 0, "VideoCount", "1");
  // The album stands under "Album" here and under "album" in the container table further down;
  // either spelling has to lead to the album name.
  fake->set(General, 0, "Album", "Upper Album");
  // No other performer field is set, so the album's performer has to serve as the artist.
  fake->set(General, 0, "Album/Performer", "Album Artist");
  // Format and profile are in lower case here and capitalised for the second stream, since codec
  // names are matched without regard to case. Only the two together tell layer 3 from other MPEG
  // audio.
  fake->set(Audio, 0, "Format", "mpeg audio");
  fake->set(Audio, 0, "Format_Profile", "layer 3");
  // The fraction of a millisecond is dropped: 1500.5 becomes 1.5 s, not 1.5005.
  fake->set(Audio, 0, "Duration", "1500.5");
  // 20 bits fill two and a half bytes and are rounded up to 3.
  fake->set(Audio, 0, "BitDepth", "20");
  fake->set(Audio, 1, "Format", "MPEG Audio");
  // Layer 1 has no code of its own and falls back to plain MPEG audio.
  fake->set(Audio, 1, "Format_Profile", "Layer 1");
  // With no BitDepth set, Resolution supplies the sample size: 8 bits, 1 byte.
  fake->set(Audio, 1, "Resolution", "8");
  fake->set(Video, 0, "Format", "avc");
  fake->set(Video, 0, "Width", "1920");
  fake->set(Video, 0, "Height", "1080");
  veko::CURI uri = uriOf(path);
  P<IMediaFile> f = veko::makeP<CLoader>(fake)->load(uri);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatWave);
  EXPECT_DOUBLE_EQ(f->getDuration(), 183.0);
  EXPECT_EQ(f->getAlbumName().toStdString(), "Upper Album");
  EXPECT_EQ(f->getArtistName().toStdString(), "Album Artist");
  EXPECT_EQ(audioAt(*f, 0)->getCodecID(), CodecMpegLayer3);
  EXPECT_DOUBLE_EQ(audioAt(*f, 0)->getDuration(), 1.5);
  EXPECT_EQ(audioAt(*f, 0)->getBytesPerSample(), 3);
  EXPECT_EQ(audioAt(*f, 1)->getCodecID(), CodecMpegAudio);
  EXPECT_EQ(audioAt(*f, 1)->getBytesPerSample(), 1);
  EXPECT_EQ(audioAt(*f, 1)->getIndex(), 1);
  EXPECT_EQ(videoAt(*f, 0)->getCodecID(), CodecAvc);
  // No aspect field was scripted, and none is worked out from 1920 x 1080: the ratio stays 0 over
  // 1.
  EXPECT_EQ(videoAt(*f, 0)->getDisplayAspectNum(), 0.0);
  EXPECT_EQ(videoAt(*f, 0)->getDisplayAspectDen(), 1.0);
  // Whatever the loader acquired during the probe must have been given back by now.
  EXPECT_EQ(fake->acquired, fake->released);
}

// MediaInfo names the container "Ogg"; the names are matched without
// regard to case, so these files get their code and their tags.
TEST_F(MediaInfoBackEnd, OggFilesWithVorbisComments) {
  // The Opus file uses 48000 Hz because libopus does not accept 44100.
  struct Case {
    const char* name;
    const char* encoder;
    int32_t rate;
    int32_t codec;
  } cases[] = {{"tone.ogg", "libvorbis", 44100, CodecVorbis}, {"tone.opus", "libopus", 48000, CodecOpus}};
  for (const Case& c : cases) {
    std::string path = folder.file(c.name);
    encodeOgg(path, c.encoder, c.rate, 2, 1.0, SampleTags);
    P<IMediaFile> f = probe(path);
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->getFormat(), FormatOgg) << c.name;
    ASSERT_EQ(f->getAudioStreams()->getCount(), 1) << c.name;
    EXPECT_EQ(audioAt(*f, 0)->getCodecID(), c.codec) << c.name;
    EXPECT_EQ(audioAt(*f, 0)->getChannelCount(), 2) << c.name;
    EXPECT_NEAR(f->getDuration(), 1.0, 0.1) << c.name;
    EXPECT_EQ(f->getAlbumName().toStdString(), "The Album") << c.name;
    EXPECT_EQ(f->getArtistName().toStdString(), "The Artist") << c.name;
    EXPECT_EQ(f->getTrackName().toStdString(), "The Title") << c.name;
    EXPECT_EQ(f->getGenre().toStdString(), "Jazz") << c.name;
  }
}

TEST_F(MediaInfoBackEnd, ContainerNamesIgnoreCaseAndTagsNeedAudio) {
  // Case is ignored but the whole name must match, so "Wav" is unknown. Tags are taken only when
  // the container is one that carries them and there is an audio stream: FLAC without audio keeps
  // its code but loses the album, while Matroska and MPEG-4 are recognised and still give none.
  struct Case {
    const char* format;
    int32_t audioCount;
    int32_t code;
    bool tags;
  } cases[] = {{"wave", 1, FormatWave, true},     {"Matroska", 1, FormatMatroska, false},
               {"OGG", 1, FormatOgg, true},       {"Ogg", 1, FormatOgg, true},
               {"Wav", 1, FormatUnknown, false},  {"Windows Media", 1, FormatWindowsMedia, true},
               {"FLAC", 0, FormatFlac, false},   {"Monkey's Audio", 1, FormatMonkeysAudio, true},
               {"MPEG-4", 1, FormatMpeg4, false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own path, f0, f1 and so on, so that nothing cached for one can answer for
    // the next.
    std::string path = folder.file("f" + std::to_string(n++));
    writeBytes(path, "x");
    P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
    fake->set(General, 0, "Format", c.format);
    fake->set(General, 0, "AudioCount", std::to_string(c.audioCount));
    // The video stream, complete with width and height, keeps the result from being null in the
    // case that has no audio.
    fake->set(General, 0, "VideoCount", "1");
    fake->set(Video, 0, "Width", "320");
    fake->set(Video, 0, "Height", "240");
    fake->set(General, 0, "album", "a");
    veko::CURI uri = uriOf(path);
    P<IMediaFile> f = veko::makeP<CLoader>(fake)->load(uri);
    ASSERT_TRUE(f) << c.format;
    EXPECT_EQ(f->getFormat(), c.code) << c.format;
    // The album field is set in every case, so where tags is false this shows that the loader left
    // it out on purpose.
    EXPECT_EQ(f->getAlbumName().equals("a"), c.tags) << c.format;
  }
}

// MediaInfo tries the formats a name's extension says first, and with a
// name that has none (a descriptor's) it reads the whole file. The file it
// opens is checked as a regular file and keeps its own name: a probe of a
// tagged MP3 of three minutes reads a small part of it, and the name it
// went by is gone afterwards.
TEST_F(MediaInfoBackEnd, Mp3IsProbedByItsNameAndReadLittle) {
  std::string path = folder.file("three minutes.mp3");
  encodeMp3(path, 44100, 2, 180.0, SampleTags);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Compared with the count after the probe rather than with zero, so entries already in the
  // folder do no harm.
  const int links = entriesStartingWith("named-");
  // Taken after the encoding, so that only the probe's own reading falls between the two
  // measurements.
  const int64_t before = bytesReadSoFar();
  P<IMediaFile> f = probe(path);
  const int64_t read = bytesReadSoFar() - before;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFormat(), FormatMpegAudio);
  EXPECT_NEAR(f->getDuration(), 180.0, 1.0);
  EXPECT_EQ(f->getArtistName().toStdString(), "The Artist");
  // The bound grows with the file: one of 2,880,000 bytes would allow 720,000 to be read.
  EXPECT_LT(read, static_cast<int64_t>(info.st_size) / 4) << "of " << info.st_size << " bytes";
  EXPECT_EQ(entriesStartingWith("named-"), links);
}

TEST_F(MediaInfoBackEnd, StreamRouteWhenThePathFails) {
  std::string path = folder.file("bytes.bin");
  writeBytes(path, noise(3 * 1048576 / 2, 3));
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  // With opening by path refused, the loader has to fall back on feeding the file's bytes itself.
  fake->opensByPath = false;
  fake->set(General, 0, "Format", "FLAC");
  fake->set(General, 0, "AudioCount", "1");
  // A sampling rate makes the audio stream count as real; a bare AudioCount would not be enough
  // for a result.
  fake->set(Audio, 0, "SamplingRate", "44100");
  veko::CURI uri = uriOf(path);
  P<IMediaFile> f = veko::makeP<CLoader>(fake)->load(uri);
  ASSERT_TRUE(f);
  EXPECT_EQ(fake->pathOpens, 1);
  // The sum must equal the file's 1572864 bytes, so a block skipped or sent twice would show.
  EXPECT_EQ(fake->bytesFed, 3 * 1048576 / 2);
  EXPECT_EQ(f->getFormat(), FormatFlac);
}

TEST_F(MediaInfoBackEnd, NeitherRouteOpensGivesNullAndStoresNothing) {
  std::string path = folder.file("bytes.bin");
  writeBytes(path, "abc");
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  fake->opensByPath = false;
  fake->opensByStream = false;
  veko::CURI uri = uriOf(path);
  EXPECT_FALSE(veko::makeP<CLoader>(fake)->load(uri));
  EXPECT_TRUE(folder.cacheEntries().empty());
  // One acquisition serves both attempts to open, and it is released even though both fail.
  EXPECT_EQ(fake->acquired, 1);
  EXPECT_EQ(fake->released, 1);
}

TEST_F(MediaInfoBackEnd, ContainerWithoutStreamsGivesNullAndStoresNothing) {
  std::string path = folder.file("header.wav");
  writeBytes(path, "RIFF");
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  // A known format and a duration are not enough: with no stream counted, the result is null.
  fake->set(General, 0, "Format", "Wave");
  fake->set(General, 0, "Duration", "1000");
  veko::CURI uri = uriOf(path);
  EXPECT_FALSE(veko::makeP<CLoader>(fake)->load(uri));
  // A stream MediaInfo only guessed from a cut header tells nothing either.
  fake->set(General, 0, "AudioCount", "1");
  fake->set(General, 0, "VideoCount", "1");
  fake->set(Video, 0, "Width", "320");
  EXPECT_FALSE(veko::makeP<CLoader>(fake)->load(uri));
  EXPECT_TRUE(folder.cacheEntries().empty());
}

TEST_F(MediaInfoBackEnd, UnloadableLibraryGivesNull) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 8000, 1, 16, 0.1, nullptr);
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  fake->loadable = false;
  veko::CURI uri = uriOf(path);
  EXPECT_FALSE(veko::makeP<CLoader>(fake)->load(uri));
  // Nothing was acquired from a library that did not load, so nothing may be released.
  EXPECT_EQ(fake->released, 0);
}

TEST_F(MediaInfoBackEnd, MissingFileThrowsFromTheStreamRegistry) {
  veko::CURI uri = uriOf(folder.file("none.wav"));
  // Unlike a file that cannot be understood, which gives null, a missing one raises an error.
  EXPECT_THROW(veko::makeP<CLoader>()->load(uri), veko::CFileNotFoundError);
}

TEST_F(MediaInfoBackEnd, FieldDump) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 44100, 2, 16, 0.5, &SampleTags);
  veko::CURI uri = uriOf(path);
  CMediaInfoFetcher fetcher(uri);
  std::string dump = fetcher.fetch().toStdString();
  // Position 0 makes this a test of how the text begins, not of whether the words occur somewhere.
  EXPECT_EQ(dump.rfind("StreamCount: ", 0), 0u) << dump;
  // The line breaks on both sides make sure that the whole line matches, not part of a longer name
  // or value.
  EXPECT_NE(dump.find("\nFormat: Wave\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Infos for VideoStream"), std::string::npos);
  size_t audio = dump.find("\n\nInfos for AudioStream: 0\n");
  ASSERT_NE(audio, std::string::npos) << dump;
  // The search starts at the audio heading, so a line in the general part cannot satisfy it.
  EXPECT_NE(dump.find("Channel(s)/String: 2 channels\n", audio), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Infos for AudioStream: 1"), std::string::npos);
  // The dump never fills the cache.
  EXPECT_TRUE(folder.cacheEntries().empty());

  std::string bad = folder.file("bad.bin");
  writeBytes(bad, std::string());
  veko::CURI badUri = uriOf(bad);
  // An empty file gives an empty dump, not an exception.
  EXPECT_TRUE(CMediaInfoFetcher(badUri).fetch().isEmpty());
}

TEST_F(MediaInfoBackEnd, FieldDumpNumbersEachStream) {
  std::string path = folder.file("x.bin");
  writeBytes(path, "x");
  P<FakeMediaInfo> fake = veko::makeP<FakeMediaInfo>();
  fake->set(General, 0, "AudioCount", "2");
  fake->set(General, 0, "Format", "Wave");
  fake->set(Audio, 0, "Format", "PCM");
  fake->set(Audio, 1, "Format", "FLAC");
  veko::CURI uri = uriOf(path);
  CMediaInfoFetcher fetcher(uri, fake);
  // The general fields come first without a heading; each stream then follows after a blank line,
  // numbered from 0 within its kind. Fields that were not set do not appear, and with no
  // VideoCount there is no video section.
  EXPECT_EQ(fetcher.fetch().toStdString(),
            "AudioCount: 2\nFormat: Wave\n\nInfos for AudioStream: 0\nFormat: PCM\n\nInfos for AudioStream: 1\n"
            "Format: FLAC\n");
}
