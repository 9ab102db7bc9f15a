#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <wx/mstream.h>
#include <wx/stream.h>

// Hostile archives made from true ones: the sizes an entry's headers claim
// are rewritten, its bytes stay.
namespace ziptest {

inline void putLittle32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

inline uint16_t getLittle16(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
}

// Makes the entry called name claim size unpacked bytes (and packed ones,
// when given) in its local and its central header. False when the archive
// has no such entry.
inline bool setZipClaim(std::string& zip, const std::string& name, uint32_t size,
                        std::optional<uint32_t> packed = std::nullopt) {
  bool found = false;
  for (size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (std::memcmp(zip.data() + at, "PK\x03\x04", 4) == 0 && at + 30 <= zip.size()) {
      const size_t length = getLittle16(zip, at + 26);
      if (zip.compare(at + 30, length, name) == 0 && length == name.size()) {
        putLittle32(zip, at + 22, size);
        if (packed) putLittle32(zip, at + 18, *packed);
        found = true;
      }
    } else if (std::memcmp(zip.data() + at, "PK\x01\x02", 4) == 0) {
      const size_t length = getLittle16(zip, at + 28);
      if (zip.compare(at + 46, length, name) == 0 && length == name.size()) {
        putLittle32(zip, at + 24, size);
        if (packed) putLittle32(zip, at + 20, *packed);
        found = true;
      }
    }
  }
  return found;
}

// What a memory stream holds, as bytes.
inline std::string bytesOf(wxMemoryOutputStream& memory) {
  std::string bytes(size_t(memory.GetLength()), '\0');
  memory.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// An output stream that writes limit bytes and then none, as a disk that
// became full does; as the archive writers' own file, it takes every byte
// all the same and keeps the failure aside (see CZipResources).
class FailingOutputStream : public wxOutputStream {
public:
  explicit FailingOutputStream(size_t limit) : limit(limit) {}
  bool IsSeekable() const override { return true; }
  bool hasFailed() const { return lost > 0; }
  // The bytes offered after the disk was full.
  size_t getLost() const { return lost; }

protected:
  size_t OnSysWrite(const void*, size_t size) override {
    const size_t at = size_t(position);
    const size_t taken = at >= limit ? 0 : std::min(size, limit - at);
    lost += size - taken;
    position += wxFileOffset(size);
    return size;
  }
  wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override {
    if (mode == wxFromStart) position = offset;
    else if (mode == wxFromCurrent) position += offset;
    else return wxInvalidOffset;
    return position;
  }
  wxFileOffset OnSysTell() const override { return position; }

private:
  size_t limit;
  size_t lost = 0;
  wxFileOffset position = 0;
};

} // namespace ziptest
