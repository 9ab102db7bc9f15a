#include "freeimage/CFreeImageReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "freeimage/CError.h"
#include "freeimage/CFreeImageFactory.h"
#include "freeimage/FileFormat.h"
#include "veko/gui/image/ImageBlocks.h"
#include "veko/gui/image/ResizeKernels.h"
#include "veko/log/ILogManager.h"
#include "veko/text/String.h"

namespace freeimage {

namespace {

constexpr double HalfPi = 1.5707963267948966;

void warn(const std::string& text) {
  veko::getLogManager()->warning(veko::String::fromLiteral("CFreeImageReader"), veko::String::fromUTF8(text));
}

const char* formatName(int32_t fif) {
  const char* name = fif < 0 ? nullptr : FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(fif));
  return name ? name : "Unknown format";
}

// Holds the factory's mutex and the message registration for one call.
class CCallScope {
public:
  CCallScope(veko::IMutex* m, IFreeImageReader* reader) : mutex(m), target(reader) {
    mutex->lock();
    CFreeImageFactory::setMessageTarget(target);
  }
  ~CCallScope() {
    CFreeImageFactory::clearMessageTarget(target);
    mutex->unlock();
  }
  CCallScope(const CCallScope&) = delete;
  CCallScope& operator=(const CCallScope&) = delete;

private:
  veko::IMutex* mutex;
  IFreeImageReader* target;
};

// UTF-8 text as UTF-16 units.
void assignWide(std::u16string& out, const std::string& utf8) {
  veko::String wide = veko::String::fromUTF8(utf8).toWChar();
  out.clear();
  for (int32_t i = 0; i < wide.getLength(); ++i) {
    uint32_t c = wide.charAt(i);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
}

} // namespace

CFreeImageReader::CFreeImageReader(veko::P<veko::IMutex> m, std::string p, const uint8_t* d, int32_t s)
    : mutex(std::move(m)), path(std::move(p)), data(d), size(s) {}

CFreeImageReader::~CFreeImageReader() { close(); }

std::string CFreeImageReader::describeSource() const {
  if (data) return "Memory block (" + std::to_string(size) + " bytes)";
  std::string url = path.rfind("\\\\", 0) == 0 ? "file:" + path : "file:///" + path;
  // A Linux path already starts with "/": one slash after "file://" is enough.
  if (!path.empty() && path[0] == '/') url = "file://" + path;
  std::replace(url.begin(), url.end(), '\\', '/');
  return url;
}

void CFreeImageReader::fail(const std::string& text) {
  failureText = text;
  warn(text);
}

void CFreeImageReader::unload() {
  if (bitmap) FreeImage_Unload(bitmap);
  bitmap = nullptr;
  if (memory) FreeImage_CloseMemory(memory);
  memory = nullptr;
}

void CFreeImageReader::close() {
  if (!bitmap && !memory) return;
  CCallScope scope(mutex.get(), this);
  unload();
}

void CFreeImageReader::setRotation(int32_t code) {
  extraRotation = code == 2 ? -HalfPi : code == 3 ? 2 * HalfPi : code == 4 ? HalfPi : 0;
}

void CFreeImageReader::setTargetSize(int32_t width, int32_t height, bool enlarge, bool fit) {
  boxWidth = width;
  boxHeight = height;
  allowEnlarging = enlarge;
  fitIntoBox = fit;
}

void CFreeImageReader::setCrop(double x, double y, double width, double height) {
  cropX = x;
  cropY = y;
  cropW = width;
  cropH = height;
}

FREE_IMAGE_FORMAT CFreeImageReader::detectFormat() {
  if (data) {
    if (size < 1) return FIF_UNKNOWN;
    memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    // The format plug-ins look at the first bytes only.
    FREE_IMAGE_FORMAT fif = memory ? FreeImage_GetFileTypeFromMemory(memory, 0) : FIF_UNKNOWN;
    if (fif == FIF_UNKNOWN && memory) {
      FreeImage_CloseMemory(memory);
      memory = nullptr;
    }
    return fif;
  }
  // Content first (a header read), the name as the fallback; a whole file
  // is never read just to find its format.
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
  return fif;
}

bool CFreeImageReader::load(bool headerOnly) {
  format = detectFormat();
  int32_t boxSide = std::max(boxWidth, boxHeight);
  auto flagsFor = [&](FREE_IMAGE_FORMAT fif) {
    int flags = 0;
    if (headerOnly && FreeImage_FIFSupportsNoPixels(fif)) flags |= FIF_LOAD_NOPIXELS;
    if (fif == FIF_JPEG && boxSide > 0) flags |= boxSide << 16;
    return flags;
  };
  // The pixels only of a picture whose header is within the pixel limit.
  auto loadAs = [&](FREE_IMAGE_FORMAT fif) -> FIBITMAP* {
    if (!isReadFormat(fif)) {
      fail(std::string("openInt: the ") + formatName(fif) + " picture " + describeSource() +
           " is not read: its loader trusts the file");
      return nullptr;
    }
    if (!headerOnly && !sizeWithinLimit(fif)) return nullptr;
    return data ? FreeImage_LoadFromMemory(fif, memory, flagsFor(fif)) : FreeImage_Load(fif, path.c_str(), flagsFor(fif));
  };
  if (format != FIF_UNKNOWN) bitmap = loadAs(format);
  if (!bitmap && !data) {
    // Once more with the format of the content, checked through I/O
    // handles over the file rather than a copy of all of it; a format that
    // has just failed is not tried again.
    FREE_IMAGE_FORMAT content = detectFileFormat(path);
    if (content != FIF_UNKNOWN && content != format) {
      format = content;
      bitmap = loadAs(format);
    }
  }
  if (!bitmap) {
    if (memory) FreeImage_CloseMemory(memory);
    memory = nullptr;
    return false;
  }
  auto width = static_cast<int32_t>(FreeImage_GetWidth(bitmap));
  auto height = static_cast<int32_t>(FreeImage_GetHeight(bitmap));
  originalWidth = width;
  originalHeight = height;
  if (format == FIF_JPEG && boxSide > 0) {
    FITAG* tag = nullptr;
    if (FreeImage_GetMetadata(FIMD_COMMENTS, bitmap, "OriginalJPEGWidth", &tag) && tag) {
      originalWidth = std::atoi(static_cast<const char*>(FreeImage_GetTagValue(tag)));
    }
    if (FreeImage_GetMetadata(FIMD_COMMENTS, bitmap, "OriginalJPEGHeight", &tag) && tag) {
      originalHeight = std::atoi(static_cast<const char*>(FreeImage_GetTagValue(tag)));
    }
  } else if (!headerOnly && boxSide > 0 && boxSide < std::max(width, height)) {
    FIBITMAP* thumbnail = FreeImage_MakeThumbnail(bitmap, boxSide, TRUE);
    if (!thumbnail) {
      fail("openInt: MakeThumbnail failed for " + describeSource());
      unload();
      return false;
    }
    FreeImage_Unload(bitmap);
    bitmap = thumbnail;
  }
  return true;
}

bool CFreeImageReader::sizeWithinLimit(FREE_IMAGE_FORMAT fif) {
  uint64_t width = 0, height = 0;
  bool known = false;
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    FIBITMAP* header = data ? FreeImage_LoadFromMemory(fif, memory, FIF_LOAD_NOPIXELS)
                            : FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS);
    if (data) FreeImage_SeekMemory(memory, 0, SEEK_SET);
    if (header) {
      known = true;
      width = FreeImage_GetWidth(header);
      height = FreeImage_GetHeight(header);
      FreeImage_Unload(header);
    }
    if (known && !loaderSeesHeader(fif, width, height)) {
      fail(std::string("openInt: the ") + formatName(fif) + " picture " + describeSource() +
           " has sides its loader reads otherwise than its header, or pixels beyond its end");
      return false;
    }
  } else if (data) {
    known = readOwnHeaderSize(fif, readMemoryAt(data, static_cast<size_t>(size)), width, height);
  } else if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    known = readOwnHeaderSize(fif, readFileAt(file), width, height);
    std::fclose(file);
  }
  if (!known) {
    fail(std::string("openInt: the size of the ") + formatName(fif) + " picture " + describeSource() +
         " cannot be read before its pixels");
    return false;
  }
  // Both sides below 2^32: the product cannot overflow.
  const auto limit = static_cast<uint64_t>(veko::gui::getImagePixelLimit());
  if (width * height > limit) {
    fail("openInt: the picture " + describeSource() + " is " + std::to_string(width) + " x " +
         std::to_string(height) + " pixels, more than the limit of " + std::to_string(limit));
    return false;
  }
  return true;
}

bool CFreeImageReader::loaderSeesHeader(FREE_IMAGE_FORMAT fif, uint64_t width, uint64_t height) {
  const auto agrees = [&](const ReadAt& read) {
    return loaderSeesHeaderSize(fif, read, width, height) && pixelsStartInFile(fif, read);
  };
  if (data) return agrees(readMemoryAt(data, static_cast<size_t>(size)));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool inside = agrees(readFileAt(file));
  std::fclose(file);
  return inside;
}

void CFreeImageReader::readTags(FREE_IMAGE_MDMODEL metadataModel) {
  // A model that failed before has dropped the bitmap.
  if (!bitmap) return;
  try {
    readTagsOf(metadataModel);
  } catch (const std::exception& e) {
    fail("std::exception @ readTags for " + describeSource() + "\n" + e.what());
    unload();
  } catch (...) {
    fail("Unknown exception @ readTags for " + describeSource());
    unload();
  }
}

void CFreeImageReader::readTagsOf(FREE_IMAGE_MDMODEL metadataModel) {
  if (FreeImage_GetMetadataCount(metadataModel, bitmap) == 0) return;
  FITAG* tag = nullptr;
  FIMETADATA* walk = FreeImage_FindFirstMetadata(metadataModel, bitmap, &tag);
  if (!walk) return;
  do {
    const char* key = FreeImage_GetTagKey(tag);
    const void* value = FreeImage_GetTagValue(tag);
    if (!key || !value || FreeImage_GetTagCount(tag) == 0) continue;
    switch (FreeImage_GetTagType(tag)) {
      case FIDT_ASCII:
        texts[key] = std::string(static_cast<const char*>(value),
                                 strnlen(static_cast<const char*>(value), FreeImage_GetTagLength(tag)));
        break;
      case FIDT_BYTE: numbers[key] = *static_cast<const uint8_t*>(value); break;
      case FIDT_SHORT: numbers[key] = *static_cast<const uint16_t*>(value); break;
      case FIDT_LONG: numbers[key] = *static_cast<const uint32_t*>(value); break;
      case FIDT_SBYTE: numbers[key] = *static_cast<const int8_t*>(value); break;
      case FIDT_SSHORT: numbers[key] = *static_cast<const int16_t*>(value); break;
      case FIDT_SLONG: numbers[key] = *static_cast<const int32_t*>(value); break;
      default: break;
    }
  } while (FreeImage_FindNextMetadata(walk, &tag));
  FreeImage_FindCloseMetadata(walk);
}

void CFreeImageReader::open() {
  CCallScope scope(mutex.get(), this);
  unload();
  texts.clear();
  numbers.clear();
  // The failure text stays: it tells the last failure, also after an open
  // that works.
  try {
    if (load(false)) {
      readTags(FIMD_EXIF_MAIN);
      readTags(FIMD_EXIF_EXIF);
      readTags(FIMD_IPTC);
    }
    if (bitmap) {
      int32_t code = getOrientation();
      double angle = (code == 2 ? -HalfPi : code == 3 ? 2 * HalfPi : code == 4 ? HalfPi : 0) + extraRotation;
      if (angle != 0) {
        // FreeImage_Rotate takes whole degrees, counter-clockwise, as the
        // classic rotation that this build of FreeImage no longer has.
        auto degrees = static_cast<int32_t>(angle * 90 / HalfPi);
        if (FIBITMAP* turned = FreeImage_Rotate(bitmap, degrees)) {
          FreeImage_Unload(bitmap);
          bitmap = turned;
        }
      }
      if (FreeImage_GetBPP(bitmap) != 32) {
        FIBITMAP* converted = FreeImage_ConvertTo32Bits(bitmap);
        FreeImage_Unload(bitmap);
        bitmap = converted;
        if (!bitmap) fail("ConvertTo32Bits failed for " + describeSource());
      }
    }
  } catch (const std::exception& e) {
    fail("std::exception @ open for " + describeSource() + "\n" + e.what());
    unload();
  } catch (...) {
    fail("Unknown exception @ open for " + describeSource());
    unload();
  }
  computeLayout();
  if (!bitmap) {
    unload();
    throw CError(0, describeSource());
  }
}

void CFreeImageReader::openOnlyMetadata() {
  CCallScope scope(mutex.get(), this);
  unload();
  texts.clear();
  numbers.clear();
  try {
    if (load(true)) {
      readTags(FIMD_EXIF_MAIN);
      readTags(FIMD_EXIF_EXIF);
      readTags(FIMD_IPTC);
      computeLayout();
    }
  } catch (const std::exception& e) {
    fail("std::exception @ openOnlyMetadata for " + describeSource() + "\n" + e.what());
  } catch (...) {
    fail("Unknown exception @ openOnlyMetadata for " + describeSource());
  }
  unload();
}

int32_t CFreeImageReader::pixelsOf(int32_t side, double fraction, int32_t most) {
  const double pixels = side * fraction;
  if (!(pixels > 0)) return 0;
  return pixels >= most ? most : static_cast<int32_t>(pixels);
}

void CFreeImageReader::layoutBox(int32_t& width, int32_t& height) const {
  // Without fit into box the box is the crop: getWidth, getHeight and the
  // copy agree on it.
  const bool box = boxWidth > 0 && boxHeight > 0 && fitIntoBox;
  width = box ? boxWidth : cropWidth;
  height = box ? boxHeight : cropHeight;
}

void CFreeImageReader::computeLayout() {
  if (!bitmap) {
    bitmapWidth = bitmapHeight = cropPixelX = cropPixelY = cropWidth = cropHeight = 0;
    outputWidth = outputHeight = outputX = outputY = 0;
    return;
  }
  bitmapWidth = static_cast<int32_t>(FreeImage_GetWidth(bitmap));
  bitmapHeight = static_cast<int32_t>(FreeImage_GetHeight(bitmap));
  // A crop reaching outside the picture is cut to it; in doubles, as a
  // fraction above 1 (or NaN) times a side need not fit an integer.
  cropPixelX = pixelsOf(bitmapWidth, cropX, bitmapWidth);
  cropPixelY = pixelsOf(bitmapHeight, cropY, bitmapHeight);
  cropWidth = pixelsOf(bitmapWidth, cropW, bitmapWidth - cropPixelX);
  cropHeight = pixelsOf(bitmapHeight, cropH, bitmapHeight - cropPixelY);
  int32_t boxW = 0, boxH = 0;
  layoutBox(boxW, boxH);
  if (cropWidth > 0 && cropHeight > 0 && boxW > 0 && boxH > 0) {
    float sx = static_cast<float>(boxW) / static_cast<float>(cropWidth);
    float sy = static_cast<float>(boxH) / static_cast<float>(cropHeight);
    float scale = sx < sy ? sx : sy;
    if (!allowEnlarging && scale > 1) scale = 1;
    outputWidth = static_cast<int32_t>(std::lround(cropWidth * scale));
    outputHeight = static_cast<int32_t>(std::lround(cropHeight * scale));
    outputX = (boxW - outputWidth) / 2;
    outputY = (boxH - outputHeight) / 2;
  } else {
    outputWidth = cropWidth;
    outputHeight = cropHeight;
    outputX = outputY = 0;
  }
}

void CFreeImageReader::copyPixels(uint8_t* buffer, int32_t stride) {
  if (!buffer || stride == 0) return;
  CCallScope scope(mutex.get(), this);
  if (!bitmap) return;
  int32_t boxW = getWidth(), boxH = getHeight();
  // Only the margins are filled: the output rectangle is written below.
  uint8_t margin[4] = {0, 0, 0, static_cast<uint8_t>(marginAlpha & 0xff)};
  auto fill = [&margin](uint8_t* from, int32_t pixels) {
    for (int32_t i = 0; i < pixels; ++i) std::memcpy(from + i * 4, margin, 4);
  };
  int32_t left = std::clamp(outputX, 0, boxW), right = std::clamp(outputX + outputWidth, left, boxW);
  int32_t top = std::clamp(outputY, 0, boxH), bottomRow = std::clamp(outputY + outputHeight, top, boxH);
  for (int32_t row = 0; row < boxH; ++row) {
    uint8_t* line = buffer + static_cast<int64_t>(row) * stride;
    if (row < top || row >= bottomRow) {
      fill(line, boxW);
    } else {
      fill(line, left);
      fill(line + right * 4, boxW - right);
    }
  }
  const BYTE* bits = FreeImage_GetBits(bitmap);
  if (!bits || cropWidth <= 0 || cropHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return;
  auto sourceStride = static_cast<int32_t>(FreeImage_GetPitch(bitmap));
  const uint8_t* source = bits + static_cast<int64_t>(bitmapHeight - cropPixelY - cropHeight) * sourceStride +
                          static_cast<int64_t>(cropPixelX) * 4;
  uint8_t* bottom = buffer + static_cast<int64_t>(boxH - 1) * stride;
  int32_t y = boxH - outputY - outputHeight;
  if (outputWidth == cropWidth && outputHeight == cropHeight) {
    veko::gui::resizeNearest(source, cropWidth, cropHeight, sourceStride, bottom, outputX, y, outputWidth,
                             outputHeight, -stride);
  } else {
    veko::gui::resizeBilinear(source, cropWidth, cropHeight, sourceStride, bottom, outputX, y, outputWidth,
                              outputHeight, -stride);
  }
}

void CFreeImageReader::onMessage(int32_t fif, const char* text) {
  lastMessage = std::string(text ? text : "Unknown error") + " @ " + describeSource() + " (" + formatName(fif) + ")";
  warn(lastMessage);
}

const char16_t* CFreeImageReader::getErrorText() {
  std::string combined = failureText;
  if (!lastMessage.empty()) combined += "\n" + lastMessage;
  assignWide(errorText, combined);
  return errorText.c_str();
}

const char16_t* CFreeImageReader::getLastMessage() {
  assignWide(lastMessageText, lastMessage);
  return lastMessageText.c_str();
}

const char* CFreeImageReader::getDateTime() {
  auto found = texts.find("DateTimeOriginal");
  if (found == texts.end()) found = texts.find("DateTime");
  dateTime = found == texts.end() ? std::string() : found->second;
  return dateTime.c_str();
}

const char* CFreeImageReader::getModel() {
  auto found = texts.find("Model");
  model = found == texts.end() ? std::string() : found->second;
  return model.c_str();
}

int32_t CFreeImageReader::getOrientation() {
  auto found = numbers.find("Orientation");
  if (found == numbers.end()) return 1;
  return found->second == 3 ? 3 : found->second == 6 ? 2 : found->second == 8 ? 4 : 1;
}

void CFreeImageReader::getContentRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  if (outputWidth > 0 && outputHeight > 0) {
    left = outputX;
    top = outputY;
    right = outputX + outputWidth;
    bottom = outputY + outputHeight;
  } else {
    left = top = 0;
    right = getWidth();
    bottom = getHeight();
  }
}

} // namespace freeimage
