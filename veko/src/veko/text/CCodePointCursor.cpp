#include "veko/text/CCodePointCursor.h"

#include "veko/text/CharEncodings.h"
#include "veko/text/IString.h"

namespace veko {

namespace {
template <class Unit>
int32_t unitCount(const Unit* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  return n;
}
} // namespace

CCodePointCursor::CCodePointCursor(const IString& text, CharPosition from, bool fwd)
    : data(text.getData()), byteLength(text.getByteLength()), encoding(text.getEncoding().get()),
      start(from), total(text.getLength()), forward(fwd) {
  seek(from);
}

CCodePointCursor::CCodePointCursor(const uint8_t* d, int32_t len, ICharEncoding* enc, int32_t count,
                                   CharPosition from, bool fwd)
    : data(d), byteLength(len), encoding(enc), start(from), total(count), forward(fwd) {
  seek(from);
}

CCodePointCursor CCodePointCursor::overLatin1(const char* text, int32_t length) {
  if (length < 0) length = unitCount(text);
  return CCodePointCursor(reinterpret_cast<const uint8_t*>(text), length, getLatin1CharEncoding().get(), length,
                          {0, 0});
}

CCodePointCursor CCodePointCursor::overUTF16(const char16_t* text, int32_t units) {
  if (units < 0) units = unitCount(text);
  return CCodePointCursor(reinterpret_cast<const uint8_t*>(text), units * 2, getUTF16CharEncoding().get(), -1,
                          {0, 0});
}

CCodePointCursor CCodePointCursor::overUTF32(const uint32_t* text, int32_t units) {
  if (units < 0) units = unitCount(text);
  return CCodePointCursor(reinterpret_cast<const uint8_t*>(text), units * 4, getUTF32CharEncoding().get(), units,
                          {0, 0});
}

int32_t CCodePointCursor::getTotal() {
  if (total < 0) {
    total = start.isNone() ? encoding->countChars(data, byteLength, 0)
                           : start.index + encoding->countChars(data, byteLength, start.offset);
  }
  return total;
}

void CCodePointCursor::seek(CharPosition target) {
  if (target.isNone()) target = {getTotal(), byteLength};
  if (size > 0 && current >= -1) {
    int32_t first = forward ? farIndex - size : farIndex - size + 1;
    int32_t last = forward ? farIndex - 1 : farIndex + size;
    (void)last;
    if (forward && target.index >= first && target.index < farIndex) {
      current = target.index - first - 1;
      return;
    }
  }
  size = 0;
  current = -1;
  farIndex = target.index;
  nextOffset = target.offset;
  offsets[0] = target.offset;
  if (forward) {
    remaining = total < 0 ? -1 : total - target.index;
  } else {
    remaining = target.index;
  }
}

bool CCodePointCursor::refill() {
  int32_t count = 0;
  if (remaining == 0) return false;
  if (forward) {
    int32_t end = encoding->decodeForward(codePoints, 16, count, data, byteLength, nextOffset, offsets);
    if (count == 0) return false;
    offsets[count] = end;
    nextOffset = end;
    farIndex += count;
  } else {
    int32_t end = encoding->decodeBackward(codePoints, 16, count, data, byteLength, nextOffset, offsets);
    if (count == 0) return false;
    nextOffset = end;
    farIndex -= count;
  }
  if (remaining > 0) remaining -= count;
  size = count;
  current = -1;
  return true;
}

bool CCodePointCursor::next(uint32_t& codePoint) {
  if (current + 1 >= size) {
    if (!refill()) {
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
  return {farIndex + size - current - 1, offsets[current]};
}

CharPosition CCodePointCursor::getNextPosition() const {
  if (current + 1 < size) return {farIndex - size + current + 1, offsets[current + 1]};
  return {farIndex, nextOffset};
}

int32_t CCodePointCursor::getRemainingCount() {
  if (forward) return start.isNone() ? 0 : getTotal() - start.index;
  return start.isNone() ? getTotal() : start.index;
}

} // namespace veko
