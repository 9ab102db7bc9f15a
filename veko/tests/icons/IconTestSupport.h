/*
 * Builds icon files byte by byte for the icon tests and reads loaded icons back. putLE writes the
 * little-endian fields, iconBitmap makes the picture of one entry, and icoFile puts a directory in
 * front of such pictures. The builders do not check that their arguments agree, so tests can make
 * files that contradict themselves. The readers cast an icon to its win32 type and give null or
 * false when it is of another kind.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/system/IIcon.h"
#include "veko/win32/icons/CIcon.h"

namespace veko::test {

using Bytes = std::vector<uint8_t>;

// A folder of its own below the temporary folder, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-icons-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer. On failure
    // folder stays empty, and the destructor then removes nothing.
    if (::mkdtemp(pattern.data())) folder = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path path(const std::string& name) const { return folder / name; }
  std::string write(const std::string& name, const Bytes& bytes) const {
    std::filesystem::path p = path(name);
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  std::filesystem::path folder;
};

// Lowest byte first: 0x0102 in two bytes gives 02 01. At most 4 bytes may be asked for, since
// shifting a 32-bit value by 32 is undefined.
inline void putLE(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 3 x 2 PNG: red, green, half-transparent blue / transparent white,
// 0x102030, 0xC86432.
inline Bytes smallPng() {
  return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
          0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00,
          0x00, 0x00, 0x1f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x19,
          0xfe, 0x37, 0x30, 0xfc, 0xff, 0xff, 0x9f, 0x41, 0x40, 0xc1, 0xe0, 0xff, 0x89, 0x14, 0xa3, 0xff, 0x00,
          0x98, 0xbf, 0x0c, 0x35, 0x11, 0xb1, 0x83, 0x44, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
          0x42, 0x60, 0x82};
}

// The bitmap of one ICO entry: header, palette, colour rows bottom-up,
// then the mask rows. `pixel` gives a 32-bit colour or a palette index,
// `masked` says which pixels the mask makes transparent.
inline Bytes iconBitmap(int32_t w, int32_t h, int bpp, const std::vector<uint32_t>& palette,
                        const std::function<uint32_t(int, int)>& pixel, const std::function<bool(int, int)>& masked,
                        bool withMask = true) {
  Bytes out;
  putLE(out, 40, 4);
  putLE(out, static_cast<uint32_t>(w), 4);
  // An ICO bitmap states twice its height, for the colour rows and the mask rows together. It
  // stays doubled when withMask leaves the mask out.
  putLE(out, static_cast<uint32_t>(2 * h), 4);
  putLE(out, 1, 2);
  putLE(out, static_cast<uint32_t>(bpp), 2);
  for (int i = 0; i < 4; ++i) putLE(out, 0, 4);
  putLE(out, static_cast<uint32_t>(palette.size()), 4);
  putLE(out, 0, 4);
  // A colour 0x00RRGGBB is stored as blue, green, red, 0.
  for (uint32_t c : palette) putLE(out, c, 4);
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  size_t colorRow = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(colorRow, 0);
    for (int x = 0; x < w; ++x) {
      uint32_t v = pixel(x, y);
      // Below 24 bits the leftmost pixel takes the highest bits of its byte: at 4 bits pixel 0 is
      // shifted by 4 and pixel 1 by 0. An index must fit in bpp bits, or it runs into its
      // neighbour's.
      if (bpp == 32) for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
      else if (bpp == 24) for (int i = 0; i < 3; ++i) row[3 * x + i] = static_cast<uint8_t>(v >> (8 * i));
      else row[x * bpp / 8] |= static_cast<uint8_t>(v << (8 - bpp - (x * bpp) % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  if (withMask) {
    size_t maskRow = ((static_cast<size_t>(w) + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
      Bytes row(maskRow, 0);
      for (int x = 0; x < w; ++x) {
        // A set bit means transparent, and the leftmost pixel is the top bit: x = 4 sets 0x08 in
        // the first byte.
        if (masked(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

// The size and depth go into the directory alone. The image has a header of its own, which may say
// something else.
struct IcoEntry {
  int32_t width;
  int32_t height;
  int bpp;
  Bytes image;
};

inline Bytes icoFile(const std::vector<IcoEntry>& entries) {
  Bytes out;
  putLE(out, 0, 2);
  putLE(out, 1, 2);
  putLE(out, static_cast<uint32_t>(entries.size()), 2);
  // The first picture follows the 6-byte header and 16 bytes per entry: offset 54 for three
  // entries. Later offsets add up the sizes before them, so the pictures must be appended in
  // directory order.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const IcoEntry& e : entries) {
    // The directory has one byte for a side, and 0 stands for 256.
    out.push_back(static_cast<uint8_t>(e.width >= 256 ? 0 : e.width));
    out.push_back(static_cast<uint8_t>(e.height >= 256 ? 0 : e.height));
    out.push_back(0);
    out.push_back(0);
    putLE(out, 1, 2);
    putLE(out, static_cast<uint32_t>(e.bpp), 2);
    putLE(out, static_cast<uint32_t>(e.image.size()), 4);
    putLE(out, offset, 4);
    offset += static_cast<uint32_t>(e.image.size());
  }
  for (const IcoEntry& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
  return out;
}

// A 32-bit entry of one colour, fully opaque.
inline IcoEntry solidEntry(int32_t size, uint32_t argb) {
  return {size, size, 32,
          iconBitmap(size, size, 32, {}, [=](int, int) { return argb; }, [](int, int) { return false; })};
}

inline std::pair<int32_t, int32_t> sizeOf(IIcon& icon) {
  // Starting from -1 makes a getSize that sets nothing fail the comparison, as no real icon has
  // that size.
  int32_t w = -1;
  int32_t h = -1;
  icon.getSize(w, h);
  return {w, h};
}

inline P<gui::IRGBAImage> imageOf(const P<IIcon>& icon) {
  auto* win32Icon = castTo<win32::CIcon>(icon.get());
  return win32Icon ? win32Icon->getImage() : P<gui::IRGBAImage>();
}

// False also for a null cast, so a test expecting false does not by itself prove that the icon is
// a win32 one.
inline bool isOwned(const P<IIcon>& icon) {
  auto* win32Icon = castTo<win32::IWin32Icon>(icon.get());
  return win32Icon && win32Icon->isOwned();
}

} // namespace veko::test
