#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// Four bytes that spell the encoding's tag in memory order.
using EncodingId = uint32_t;
inline constexpr EncodingId EncodingCodePage = 0x47504443; // "CDPG"
inline constexpr EncodingId EncodingLatin1 = 0x3154414C;   // "LAT1"
inline constexpr EncodingId EncodingUTF8 = 0x38465455;     // "UTF8"
inline constexpr EncodingId EncodingUTF16 = 0x36314655;    // "UF16"
inline constexpr EncodingId EncodingUTF32 = 0x32334655;    // "UF32"

// A stateless singleton that turns bytes into code points and back. Never
// throws for bad data: invalid bytes give -1 or are skipped, unrepresentable
// code points have size 0. Positions and lengths are in bytes.
class ICharEncoding : public virtual IBase {
public:
  virtual EncodingId getId() = 0;
  virtual const char* getName() = 0;
  virtual int32_t getMaxCharSize() = 0;
  virtual int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) = 0;
  virtual int32_t getEncodedSize(uint32_t codePoint) = 0;
  virtual int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t getTerminatedLength(const uint8_t* data) = 0;
  virtual int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) = 0;
  virtual int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual bool canDecodeBackwards() = 0;
  virtual int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) = 0;
  virtual int32_t decodeForward(uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                                int32_t length, int32_t pos, int32_t* positions) = 0;
  virtual int32_t decodeBackward(uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                                 int32_t length, int32_t pos, int32_t* positions) = 0;
};

class CCPCharEncoding;
class CLatin1CharEncoding;
class CUTF8CharEncoding;
class CUTF16CharEncoding;
class CUTF32CharEncoding;

P<CCPCharEncoding> getCPCharEncoding();
P<CLatin1CharEncoding> getLatin1CharEncoding();
P<CUTF8CharEncoding> getUTF8CharEncoding();
P<CUTF16CharEncoding> getUTF16CharEncoding();
P<CUTF32CharEncoding> getUTF32CharEncoding();

// The encoding singleton of an id, as an interface; null for an unknown id.
P<ICharEncoding> encodingOf(EncodingId id);

} // namespace veko
