#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veko/base/P.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

// Fixtures of the tag tests, all made at test time: audio encoded through
// libavformat/libavcodec, WAVE and APE bodies and pictures as crafted bytes.
namespace filetag::test {

enum class AudioKind { Mp3, Flac, Vorbis, Opus, M4a, Wma };

// A short mono sine of the kind, written to path; throws std::runtime_error.
void encodeAudio(const std::string& path, AudioKind kind);
// The same sine lasting the seconds given.
void encodeAudio(const std::string& path, AudioKind kind, double seconds);
const char* extensionOf(AudioKind kind);
// A fresh copy, in the folder, of a file of the kind encoded once per
// process; returns its path.
std::string copyOfAudio(const std::string& folder, AudioKind kind, const std::string& stem = "song");

// Adds a picture to the file's tag through TagLib, typed with the ID3v2
// picture type (0 other, 3 front cover): a FLAC picture block, or an APIC
// frame of an ID3v2 tag saved in the version given (3 or 4). Only FLAC and
// MP3 files; throws std::runtime_error when the file cannot be saved.
void addPicture(const std::string& path, AudioKind kind, const std::string& bytes, const std::string& mimeType,
                int id3Type, int id3Version = 4);

// A folder of its own under $TMPDIR, removed with everything in it.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return folder; }
  std::string file(const std::string& name) const { return folder + "/" + name; }

private:
  std::string folder;
};

veko::P<veko::IURI> uriOf(const std::string& path);
std::string show(const veko::String& text);
veko::String u8(const std::string& text);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Little-endian 32 bits.
std::string le32(uint32_t value);
// A RIFF chunk: id, size, content and the pad byte after odd content.
std::string chunk(const std::string& id, const std::string& content);
// "LIST", size, list type and items as given (no pads between them).
std::string listChunk(const std::string& type, const std::string& items);
// An INFO item as the walker writes it: id, size, bytes (zero not added).
std::string infoItem(const std::string& id, const std::string& data);
// "RIFF", the size of the rest, "WAVE" and the chunks.
std::string waveFile(const std::string& chunks);
// A PCM "fmt " chunk (16-bit mono 8 kHz) and a "data" chunk of n bytes.
std::string formatChunk();
std::string dataChunk(uint32_t bytes);

// A Monkey's Audio body: its "MAC " header and a few frames' worth of bytes.
std::string apeBody();

// Pictures: a JFIF JPEG, a PNG, a JPEG without JFIF segment (Exif), GIF.
std::string jpegBytes();
std::string pngBytes();
std::string exifJpegBytes();
std::string gifBytes();

veko::P<veko::IMemoryBlock> blockOf(const std::string& bytes);
std::string bytesOf(const veko::P<veko::IMemoryBlock>& block);

} // namespace filetag::test
