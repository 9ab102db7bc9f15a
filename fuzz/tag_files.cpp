// Tags of audio files of every format: the first byte picks the format, the
// rest is the file. Reading never fails but with a library error; a save
// that fails leaves the file byte for byte and no copy beside it, one that
// succeeds reads back.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"

using namespace veko;

namespace {

constexpr const char* Extensions[] = {".mp3", ".wav", ".flac", ".ogg", ".opus", ".m4a", ".wma", ".ape"};

// A folder of this process's own, in memory where the system has one.
// Kept to the end, so the exit handler that removes it still has its name.
const std::string& workFolder() {
  static const std::string* folder = [] {
    std::error_code error;
    std::string base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/tag-files-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(workFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t entriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

void readEverything(filetag::IFileTag& tag) {
  tag.getTitle();
  tag.getArtist();
  tag.getAlbum();
  tag.getAlbumArtist();
  tag.getTrackNumber();
  tag.getYear();
  tag.getGenre();
  tag.getComment();
  auto* pictures = castTo<filetag::ICoverArtFileTag>(&tag);
  if (!pictures) return;
  const int count = pictures->getCoverArtCount();
  for (int i = 0; i < count && i < 8; ++i) {
    P<filetag::ICoverArt> picture = pictures->getCoverArt(i);
    if (!picture) continue;
    picture->getType();
    picture->getDataSize();
    // A stored MIME type that is none and cannot be repaired is an error
    // of the picture, not of the tag.
    try {
      picture->getMimeType();
      picture->getData();
    } catch (const CException&) {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  const std::string path = workFolder() + "/input" + Extensions[data[0] % std::size(Extensions)];
  const std::string bytes = fuzz::bytesOf(data + 1, size - 1);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  P<IURI> uri = getPathes()->nativePathToURI(String::fromUTF8(path));
  P<filetag::CFileTagFactory> factory = makeP<filetag::CFileTagFactory>();
  const String title = String::fromUTF8("Fuzzed title");
  bool saved = false;
  try {
    P<filetag::IFileTag> tag = factory->createFileTag(*uri);
    fuzz::require(tag != nullptr, "every extension has a tag");
    readEverything(*tag);
    tag->setTitle(title);
    tag->setComment(String::fromUTF8("A comment"));
    try {
      tag->save();
      saved = true;
    } catch (const CException&) {
      fuzz::require(readAll(path) == bytes, "a failed save leaves the file as it was");
    }
    readEverything(*tag);
  } catch (const CException&) {
  }
  fuzz::require(entriesIn(workFolder()) == 1, "no copy is left beside the file");
  if (saved) {
    try {
      P<filetag::IFileTag> again = factory->createFileTag(*uri);
      readEverything(*again);
      fuzz::require(again->getTitle().equals(title), "a saved title reads back");
    } catch (const CException& error) {
      std::fprintf(stderr, "%s\n", String(error.getMessage()).toStdString().c_str());
      fuzz::require(false, "a saved file opens again");
    }
  }
  std::filesystem::remove(path);
  return 0;
}
