#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <libmng.h>
#include <png.h>
#include <stdlib.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/gui/format/mng/CJNGSaver.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/uri/CURI.h"

// Fixtures of the codec tests: an input stream that cannot rewind, PNG and
// MNG files made here, a private folder.
namespace veko::test {

using Bytes = std::vector<uint8_t>;

// Bytes read from `start` on, optionally without a size and with a URI.
// Not resettable, so the image manager has to wrap it.
class CTestInStream : public CObject, public virtual IInStream {
public:
  CTestInStream(Bytes content, P<IURI> uri = nullptr, bool knowsSize = true, size_t start = 0)
      : bytes(std::move(content)), streamURI(std::move(uri)), sized(knowsSize), at(start) {}

  int64_t getPosition() override { return static_cast<int64_t>(at); }
  int64_t getSize() override { return sized ? static_cast<int64_t>(bytes.size()) : -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return streamURI; }
  int32_t readFully(void* buffer, int32_t count) override {
    if (read(buffer, count) != count) throw CEndOfStreamError();
    return count;
  }
  int32_t read(void* buffer, int32_t count) override {
    size_t n = std::min(static_cast<size_t>(count), bytes.size() - at);
    if (n) std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return static_cast<int32_t>(n);
  }
  int32_t readSome(void* buffer, int32_t count) override { return read(buffer, count); }
  int32_t skipFully(int32_t count) override { return skip(count); }
  int32_t skip(int32_t count) override {
    size_t n = std::min(static_cast<size_t>(count), bytes.size() - at);
    at += n;
    return static_cast<int32_t>(n);
  }
  int32_t skipSome(int32_t count) override { return skip(count); }
  bool isEOF() override { return at >= bytes.size(); }

private:
  Bytes bytes;
  P<IURI> streamURI;
  bool sized;
  size_t at;
};

inline P<CTestInStream> streamOf(Bytes bytes, const char* uri = nullptr, bool knowsSize = true, size_t start = 0) {
  return makeP<CTestInStream>(std::move(bytes), uri ? CURI::create(String::fromUTF8(uri)) : nullptr, knowsSize,
                              start);
}

// R, G, B, A pixels, rows top-down, through libpng's simplified writer.
inline Bytes makePng(int32_t width, int32_t height, const Bytes& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// A width x height image whose every pixel is (red, 2, 3, 255).
inline Bytes solidRgba(int32_t width, int32_t height, uint8_t red) {
  Bytes pixels;
  for (int32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {red, 2, 3, 255});
  return pixels;
}

// R, G, B, A pixels, rows top-down, through the JNG saver: JHDR, JDAA, JDAT.
inline Bytes makeJng(int32_t width, int32_t height, const Bytes& rgba) {
  P<gui::CRGBAImage> image = gui::CRGBAImage::create(width, height, gui::CRGBAPixelFormat::rgba());
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(image->getFirstRow() + y * image->getStride(), rgba.data() + size_t{4} * width * y, size_t{4} * width);
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  makeP<gui::format::mng::CJNGSaver>()->save(*image, *out);
  P<IMemoryBlock> block = out->getMemoryBlock();
  return Bytes(block->getData(), block->getData() + out->getSize());
}

inline uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A PNG or JNG with a chunk of `type` and `data` (with its CRC) right after
// the header chunk.
inline Bytes withChunkAfterHeader(const Bytes& file, const char* type, const Bytes& data) {
  const size_t at = 8 + 12 + bigEndian32(&file[8]);
  Bytes chunk;
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(length >> shift));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
  return out;
}

// The data of every chunk of `type`, joined, in file order.
inline Bytes chunkData(const Bytes& file, const char* type) {
  Bytes out;
  for (size_t at = 8; at + 12 <= file.size(); at += 12 + bigEndian32(&file[at])) {
    const uint32_t length = bigEndian32(&file[at]);
    if (std::memcmp(&file[at + 4], type, 4) == 0) out.insert(out.end(), &file[at + 8], &file[at + 8] + length);
  }
  return out;
}

// An MNG of `frames` frames of width x height, frame i in (firstRed + i, 2,
// 3, 255), each asking for `delay` ms (1000 ticks a second), written with
// libmng's chunk calls. The embedded images may be given a size other than
// the frame's.
inline Bytes makeMng(int32_t width, int32_t height, int32_t frames, uint32_t delay, uint8_t firstRed = 10,
                     int32_t imageWidth = -1, int32_t imageHeight = -1) {
  const int32_t frameWidth = width;
  const int32_t frameHeight = height;
  if (imageWidth >= 0) width = imageWidth;
  if (imageHeight >= 0) height = imageHeight;
  struct SOut {
    Bytes bytes;
  } out;
  auto alloc = [](mng_size_t n) -> mng_ptr { return calloc(1, n); };
  auto release = [](mng_ptr p, mng_size_t) { free(p); };
  auto trace = [](mng_handle, mng_int32, mng_int32, mng_pchar) -> mng_bool { return MNG_TRUE; };
  auto yes = [](mng_handle) -> mng_bool { return MNG_TRUE; };
  auto write = [](mng_handle h, mng_ptr buffer, mng_uint32 n, mng_uint32p written) -> mng_bool {
    auto* o = static_cast<SOut*>(mng_get_userdata(h));
    o->bytes.insert(o->bytes.end(), static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + n);
    *written = n;
    return MNG_TRUE;
  };
  mng_handle h = mng_initialize(&out, alloc, release, trace);
  EXPECT_NE(h, nullptr);
  mng_setcb_openstream(h, yes);
  mng_setcb_closestream(h, yes);
  mng_setcb_writedata(h, write);
  EXPECT_EQ(mng_create(h), MNG_NOERROR);
  EXPECT_EQ(mng_putchunk_mhdr(h, static_cast<mng_uint32>(frameWidth), static_cast<mng_uint32>(frameHeight), 1000, 0, 0, 0, 0),
            MNG_NOERROR);
  // Framing mode 1 with a default delay for every frame that follows.
  EXPECT_EQ(mng_putchunk_fram(h, MNG_FALSE, 1, 0, nullptr, 2, 0, 0, 0, delay, 0, 0, 0, 0, 0, 0, 0, nullptr),
            MNG_NOERROR);
  for (int32_t f = 0; f < frames; ++f) {
    Bytes raw;
    for (int32_t y = 0; y < height; ++y) {
      raw.push_back(0);
      for (int32_t x = 0; x < width; ++x) raw.insert(raw.end(), {static_cast<uint8_t>(firstRed + f), 2, 3, 255});
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    EXPECT_EQ(mng_putchunk_ihdr(h, static_cast<mng_uint32>(width), static_cast<mng_uint32>(height), 8, 6, 0, 0, 0),
              MNG_NOERROR);
    EXPECT_EQ(mng_putchunk_idat(h, static_cast<mng_uint32>(size), packed.data()), MNG_NOERROR);
    EXPECT_EQ(mng_putchunk_iend(h), MNG_NOERROR);
  }
  EXPECT_EQ(mng_putchunk_mend(h), MNG_NOERROR);
  EXPECT_EQ(mng_write(h), MNG_NOERROR);
  mng_cleanup(&h);
  return out.bytes;
}

// A private folder, removed with everything in it.
class CTempFolder {
public:
  CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-codecs-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path = pattern;
  }
  ~CTempFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name, const Bytes& content) const {
    std::string full = (path / name).string();
    FILE* f = std::fopen(full.c_str(), "wb");
    if (f) {
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
    return full;
  }
  std::filesystem::path path;
};

} // namespace veko::test
