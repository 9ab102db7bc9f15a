#pragma once

#include <string>

#include "support/TagFixtures.h"

// Every format a tag is saved in, with what it keeps, and a fresh file of
// each made by the tests.
namespace filetag::test {

enum class Format { Mp3, Flac, Vorbis, Opus, M4a, Wma, Ape, Wave };

struct SFormatCase {
  Format format;
  const char* name;
  const char* extension;
  bool album;     // keeps album and album artist
  bool pictures;  // holds pictures
  bool pictureTypes;  // stores the cover-art type
  bool pictureChanges;  // picture objects change the stored picture
};

inline const SFormatCase Formats[] = {
    {Format::Mp3, "Mp3", ".mp3", true, true, true, true},     {Format::Flac, "Flac", ".flac", true, true, true, true},
    {Format::Vorbis, "Vorbis", ".ogg", true, true, true, true}, {Format::Opus, "Opus", ".opus", true, true, true, true},
    {Format::M4a, "M4a", ".m4a", true, true, false, false},   {Format::Wma, "Wma", ".wma", true, true, true, true},
    {Format::Ape, "Ape", ".ape", true, true, true, true},     {Format::Wave, "Wave", ".wav", false, false, false, false},
};

inline std::string makeFixture(const std::string& folder, Format format, const std::string& stem = "song") {
  switch (format) {
  case Format::Mp3: return copyOfAudio(folder, AudioKind::Mp3, stem);
  case Format::Flac: return copyOfAudio(folder, AudioKind::Flac, stem);
  case Format::Vorbis: return copyOfAudio(folder, AudioKind::Vorbis, stem);
  case Format::Opus: return copyOfAudio(folder, AudioKind::Opus, stem);
  case Format::M4a: return copyOfAudio(folder, AudioKind::M4a, stem);
  case Format::Wma: return copyOfAudio(folder, AudioKind::Wma, stem);
  case Format::Ape: {
    std::string path = folder + "/" + stem + ".ape";
    writeFile(path, apeBody());
    return path;
  }
  case Format::Wave: {
    std::string path = folder + "/" + stem + ".wav";
    writeFile(path, waveFile(formatChunk() + dataChunk(400)));
    return path;
  }
  }
  return std::string();
}

} // namespace filetag::test
