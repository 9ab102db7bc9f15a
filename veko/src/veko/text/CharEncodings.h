/*
 * Gives each supported text encoding a concrete class that turns bytes into code points and back.
 * An encoding supplies the steps for one character, and the common base builds block decoding on
 * them through virtual calls, so a change to a single-character step also changes what the blocks
 * return. An encoding replaces a base routine where its byte layout allows a cheaper one or rules
 * the shared one out. The inline readers in CodePointReading.h repeat the forward step for hot
 * loops and call some of these classes directly, so both sides must accept and skip the same
 * bytes.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

// What the five encodings share: the counting and block-decoding routines
// written once over each encoding's own decodeNext/decodePrevious. The
// encodings are stateless and last as long as the process, so their
// references are not counted: every string holds one, and an atomic count
// on five shared objects cost more than most string operations.
class CCharEncodingBase : public CObject, public virtual ICharEncoding {
public:
  // Both calls do nothing, so release never destroys the object: an encoding created with new
  // would not be freed by dropping its references.
  void addRef() override {}
  void release() override {}
  // Only UTF-16 keeps this version; the other encodings replace it with their own count.
  int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) override;
  // No encoding here overrides this, so invalid bytes are left out of a block exactly as
  // decodeNext leaves them out.
  int32_t decodeForward(uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                        int32_t length, int32_t pos, int32_t* positions) override;
  int32_t decodeBackward(uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                         int32_t length, int32_t pos, int32_t* positions) override;
  // A class that answers false must also replace decodeBackward, since the inherited one relies on
  // decodePrevious.
  bool canDecodeBackwards() override { return true; }
};

// The system code page (Windows-1252 here, one byte per character). It
// cannot be read backwards.
class CCPCharEncoding : public CCharEncodingBase {
public:
  // The id reads as text in little-endian memory: 0x47504443 is stored as 43 44 50 47, "CDPG".
  EncodingId getId() override { return EncodingCodePage; }
  const char* getName() override { return "CodePage"; }
  int32_t getMaxCharSize() override;
  int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) override;
  int32_t getEncodedSize(uint32_t codePoint) override;
  int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) override;
  // No length is passed, so the data must really contain a terminator. The result is in bytes, as
  // are all lengths here.
  int32_t getTerminatedLength(const uint8_t* data) override;
  int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) override;
  int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  // Must agree with readCodePage, where a byte below 0x80 is its own code point and a higher one
  // goes through win32::decodeAnsiByte.
  int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  bool canDecodeBackwards() override { return false; }
  int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  // Replaces the shared loop, which needs the backward step this encoding lacks.
  int32_t decodeBackward(uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                         int32_t length, int32_t pos, int32_t* positions) override;
};

// A byte's value is its code point, so 0xE9 is U+00E9 and no byte is invalid. Code points above
// 0xFF do not fit, and their encoded size is 0.
class CLatin1CharEncoding : public CCharEncodingBase {
public:
  EncodingId getId() override { return EncodingLatin1; }
  const char* getName() override { return "Latin-1"; }
  int32_t getMaxCharSize() override { return 1; }
  int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) override;
  int32_t getEncodedSize(uint32_t codePoint) override;
  int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t getTerminatedLength(const uint8_t* data) override;
  int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) override;
  int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
};

class CUTF8CharEncoding : public CCharEncodingBase {
public:
  EncodingId getId() override { return EncodingUTF8; }
  const char* getName() override { return "UTF-8"; }
  int32_t getMaxCharSize() override { return 4; }
  int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) override;
  int32_t getEncodedSize(uint32_t codePoint) override;
  int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) override;
  // The shared count, with runs of ASCII counted eight bytes at a time.
  int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t getTerminatedLength(const uint8_t* data) override;
  // Characters take one to four bytes, so an index cannot simply be multiplied into an offset.
  int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) override;
  int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  // Returns the offset after the character, or -1 if none is valid at pos; unlike decodeNext it
  // does not skip ahead. E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC. Overlong forms and encoded
  // surrogates are refused: ED A0 80 would give 0xD800, so the answer is -1.
  int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  // Skips invalid input one byte at a time: for FF 41 at 0 it passes FF, yields U+0041 and returns
  // 2.
  int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
};

// Units are two bytes, and code points above U+FFFF take a surrogate pair: D83D DE00 is U+1F600.
class CUTF16CharEncoding : public CCharEncodingBase {
public:
  EncodingId getId() override { return EncodingUTF16; }
  const char* getName() override { return "UTF-16"; }
  int32_t getMaxCharSize() override { return 4; }
  int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) override;
  int32_t getEncodedSize(uint32_t codePoint) override;
  int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) override;
  // A single zero byte cannot end the text, because "A" is stored as 41 00 in little-endian order.
  int32_t getTerminatedLength(const uint8_t* data) override;
  int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) override;
  int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  // A surrogate without its partner is skipped as a whole unit, two bytes, which keeps later reads
  // aligned to units.
  int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
};

class CUTF32CharEncoding : public CCharEncodingBase {
public:
  EncodingId getId() override { return EncodingUTF32; }
  const char* getName() override { return "UTF-32"; }
  int32_t getMaxCharSize() override { return 4; }
  int32_t encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) override;
  int32_t getEncodedSize(uint32_t codePoint) override;
  int32_t getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) override;
  // Each character is four bytes and a shorter tail holds none, so 10 bytes from 0 count as 2.
  int32_t countChars(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t getTerminatedLength(const uint8_t* data) override;
  int32_t getCharOffset(const uint8_t* data, int32_t length, int32_t index) override;
  int32_t findCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t findPreviousCharStart(const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
  int32_t decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) override;
};

} // namespace veko
