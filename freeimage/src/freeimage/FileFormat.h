#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <functional>
#include <string>

namespace freeimage {

// The FreeImage format of a file's content, found through FreeImage's I/O
// handles over the open file: the format plug-ins read only the bytes they
// check, so a large file is never read whole. Unknown for a file that
// cannot be opened or is 30 GiB or larger.
FREE_IMAGE_FORMAT detectFileFormat(const std::string& path);

// Reads `count` bytes at `offset` of a picture's bytes; false past their end.
using ReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t count)>;

ReadAt readMemoryAt(const uint8_t* data, size_t size);
// Over an open stdio file, which the caller keeps open while it reads.
ReadAt readFileAt(std::FILE* file);

// The size of the picture FreeImage would allocate, read from the header,
// for the formats whose plug-ins cannot load a header alone: a GIF's
// logical screen or its first image, whichever is larger. False for other
// formats and for a header cut short.
bool readOwnHeaderSize(FREE_IMAGE_FORMAT format, const ReadAt& read, uint64_t& width, uint64_t& height);

// Whether the reader gives a format to FreeImage at all: the built-in
// formats whose loaders hold to their bitmaps whatever the file says
// (BMP, GIF, JPEG, PCX, PNG, TARGA, TIFF, WebP and the PNM family, with
// the check below), and plug-ins a program registers itself. The other
// built-in loaders trust the file: a few hundred bytes wrote past their
// bitmaps or palettes, asked for a gigabyte or looped for ever (Photoshop,
// Sun raster, icons among them).
bool isReadFormat(FREE_IMAGE_FORMAT format);

// Whether the pixels begin inside the file, for TARGA, whose loader sizes
// its buffer of packed pixels from where they begin to the end: one that
// begins beyond the end asked for 2^64 bytes. True for every other format.
bool pixelsStartInFile(FREE_IMAGE_FORMAT format, const ReadAt& read);

// Whether a PNM loader will work with the size a header-only load gave.
// FreeImage makes a bitmap of the absolute values of the sides its loader
// read, while the PNM loader, which reads its numbers itself and lets
// them wrap, goes on filling it with the sides as it read them: a side
// that wrapped below zero writes past the bitmap. The header is read as
// the loader reads it and its sides must be those given, neither beyond
// an int. True for every other format.
bool loaderSeesHeaderSize(FREE_IMAGE_FORMAT format, const ReadAt& read, uint64_t width, uint64_t height);

} // namespace freeimage
