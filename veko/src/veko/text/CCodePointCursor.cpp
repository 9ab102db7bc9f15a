/*
 * Walks encoded text by decoding blocks of up to 16 code points into a buffer and handing them out
 * one by one. Constructors end in seek, which either moves the read index inside the buffered
 * block or empties the buffer and sets where refill decodes next. next advances the index and
 * calls refill when the block is used up. farIndex and nextOffset describe the far edge of the
 * block in reading direction, and positions are computed back from that edge.
 */
#include "veko/text/CCodePointCursor.h"

#include "veko/text/CharEncodings.h"
#include "veko/text/CodePointReading.h"
#include "veko/text/IString.h"
#include "veko/text/StringInternals.h"

namespace veko {

namespace {
// The encoding's decodeForward for the four Unicode encodings, without a
// virtual call per character: offsets as there (the first byte tried for
// each code point), and the returned offset is where the next read starts.
template <class Read>
int32_t decodeBlock(Read read, uint32_t* codePoints, int32_t maxCount, int32_t& count, const uint8_t* data,
                    int32_t length, int32_t pos, int32_t* offsets) {
  count = 0;
  while (count < maxCount) {
    int32_t at = pos;
    uint32_t c;
    // A failed read returns the offset it began at, not whatever pos has become, so the end offset
    // stays on a code point start.
    if (!read(data, length, pos, c)) return at;
    offsets[count] = at;
    codePoints[count++] = c;
  }
  return pos;
}

int32_t decodeForward(ICharEncoding* encoding, uint32_t* codePoints, int32_t maxCount, int32_t& count,
                      const uint8_t* data, int32_t length, int32_t pos, int32_t* offsets) {
  switch (encoding->getId()) {
  case EncodingUTF8: return decodeBlock(readUTF8, codePoints, maxCount, count, data, length, pos, offsets);
  case EncodingUTF16: return decodeBlock(readUTF16, codePoints, maxCount, count, data, length, pos, offsets);
  case EncodingCodePage: return decodeBlock(readCodePage, codePoints, maxCount, count, data, length, pos, offsets);
  case EncodingLatin1: return decodeBlock(readLatin1, codePoints, maxCount, count, data, length, pos, offsets);
  case EncodingUTF32: return decodeBlock(readUTF32, codePoints, maxCount, count, data, length, pos, offsets);
  default: return encoding->decodeForward(codePoints, maxCount, count, data, length, pos, offsets);
  }
}

} // namespace

CCodePointCursor::CCodePointCursor(const IString& text, CharPosition from, bool fwd, int32_t count)
    : data(text.getData()), byteLength(text.getByteLength()), encoding(text.getEncoding().get()), start(from),
      total(count == -2 ? text.getLength() : count), forward(fwd) {
  seek(from);
}

CCodePointCursor::CCodePointCursor(const uint8_t* d, int32_t len, ICharEncoding* enc, int32_t count,
                                   CharPosition from, bool fwd)
    : data(d), byteLength(len), encoding(enc), start(from), total(count), forward(fwd) {
  seek(from);
}

CCodePointCursor CCodePointCursor::kept(const uint8_t* data, int32_t byteLength, P<ICharEncoding> encoding,
                                        int32_t total) {
  // The cursor works through the raw pointer; moving the reference into keep leaves that pointer
  // valid for the cursor's life.
  CCodePointCursor cursor(data, byteLength, encoding.get(), total, {0, 0});
  cursor.keep = std::move(encoding);
  return cursor;
}

CCodePointCursor CCodePointCursor::overLatin1(const char* text, int32_t length) {
  if (!text) length = 0;
  else if (length < 0) length = unitCount(text);
  return kept(reinterpret_cast<const uint8_t*>(text), length, getLatin1CharEncoding(), length);
}

CCodePointCursor CCodePointCursor::overUTF16(const char16_t* text, int32_t units) {
  if (!text) units = 0;
  else if (units < 0) units = unitCount(text);
  // The total stays uncounted because a surrogate pair is two units but one code point.
  return kept(reinterpret_cast<const uint8_t*>(text), units * 2, getUTF16CharEncoding(), -1);
}

CCodePointCursor CCodePointCursor::overUTF32(const uint32_t* text, int32_t units) {
  if (!text) units = 0;
  else if (units < 0) units = unitCount(text);
  return kept(reinterpret_cast<const uint8_t*>(text), units * 4, getUTF32CharEncoding(), units);
}

int32_t CCodePointCursor::getTotal() {
  if (total < 0) {
    // Characters before the start are already known from its index, so counting begins at its
    // offset.
    total = start.isNone() || start.offset < 0 ? encoding->countChars(data, byteLength, 0)
                                               : start.index + encoding->countChars(data, byteLength, start.offset);
  }
  return total;
}

void CCodePointCursor::seek(CharPosition target) {
  // A start beyond the text (the encoding's offset -1) is taken as the end.
  if (target.isNone() || target.offset < 0) target = {getTotal(), byteLength};
  if (size > 0) {
    if (forward) {
      int32_t first = farIndex - size;
      if (target.index >= first && target.index < farIndex) {
        // One slot before the target, since next increments first: with farIndex 16 and size 16,
        // target 5 gives 4 and next delivers slot 5.
        current = target.index - first - 1;
        return;
      }
    } else {
      // Backwards the next read delivers the character before target.
      int32_t last = farIndex + size; // index after the first buffered one
      if (target.index > farIndex && target.index <= last) {
        // Slots run from high index to low: with farIndex 4 and size 16, last is 20, so target 20
        // gives -1 and next delivers slot 0, character 19.
        current = last - target.index - 1;
        return;
      }
    }
  }
  size = 0;
  current = -1;
  farIndex = target.index;
  nextOffset = target.offset;
  offsets[0] = target.offset;
  if (forward) remaining = total < 0 ? -1 : total - target.index;
  else remaining = target.index;
}

bool CCodePointCursor::refill() {
  // A negative remaining means an uncounted text, so a full block is tried; 40 known characters
  // come as 16, 16 and 8, then remaining is 0 and refill fails.
  int32_t n = remaining < 0 ? 16 : (remaining < 16 ? remaining : 16);
  if (n < 1) return false;
  int32_t count = 0;
  int32_t end;
  if (forward) {
    end = decodeForward(encoding, codePoints, n, count, data, byteLength, nextOffset, offsets);
    farIndex += count;
  } else {
    end = encoding->decodeBackward(codePoints, n, count, data, byteLength, nextOffset, offsets);
    farIndex -= count;
  }
  // Leaving here keeps the old block and its size, so a later seek back into it needs no decoding.
  if (count == 0) return false;
  nextOffset = end;
  if (remaining > 0) remaining -= count;
  size = count;
  current = -1;
  offsets[size] = nextOffset;
  return true;
}

bool CCodePointCursor::next(uint32_t& codePoint) {
  if (current + 1 >= size) {
    // The end was already reached with a block still buffered; repeated calls stay there without
    // decoding.
    if (current >= size && size > 0) return false;
    if (!refill()) {
      // Running out of an uncounted text forwards reveals its length, which getTotal then returns
      // without counting.
      if (forward && total < 0) total = farIndex;
      current = size;
      return false;
    }
  }
  ++current;
  codePoint = codePoints[current];
  return true;
}

CharPosition CCodePointCursor::getPosition() const {
  if (current < 0 || current >= size) return CharPosition::none();
  if (forward) return {farIndex - size + current, offsets[current]};
  // Going backwards farIndex is the lowest buffered index: with farIndex 4 and size 16, slot 0 is
  // character 19.
  return {farIndex + size - current - 1, offsets[current]};
}

CharPosition CCodePointCursor::getNextPosition() const {
  // Backwards, a forward read would begin with the character just delivered.
  if (!forward) return getPosition();
  if (current + 1 < size) return {farIndex - size + current + 1, offsets[current + 1]};
  return {farIndex, nextOffset};
}

// Measured from the start given at construction; reading or seeking does not change it.
int32_t CCodePointCursor::getRemainingCount() {
  if (forward) return start.isNone() ? 0 : getTotal() - start.index;
  return start.isNone() ? getTotal() : start.index;
}

} // namespace veko
