#pragma once

#include <cstdint>

#include "veko/base/IComparable.h"
#include "veko/base/P.h"
#include "veko/text/CharPosition.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

// Immutable text in one of five encodings. No operation changes the string:
// an edit returns a new string, or this string when nothing changes.
// Narrow texts (const char*) given to operations are read as Latin-1; wide
// texts (const char16_t*) are zero-terminated UTF-16.
class IString : public virtual IComparable {
public:
  // Positions and iteration.
  virtual CharPosition getPosition(int32_t index) const = 0;
  virtual CharPosition advancePosition(CharPosition pos, int32_t delta) const = 0;
  virtual bool canIterateBackwards() const = 0;
  virtual uint32_t nextChar(CharPosition& pos) const = 0;
  virtual uint32_t previousChar(CharPosition& pos) const = 0;
  virtual uint32_t codePointAt(int32_t index) const = 0;
  virtual uint32_t codePointAt(CharPosition pos) const = 0;
  virtual uint32_t charAt(int32_t index) const = 0;
  virtual uint32_t charAt(CharPosition pos) const = 0;
  virtual int32_t hashCode() const = 0;

  // Comparison: -1, 0 or 1 for this text from `start` against the other,
  // at most `count` characters (-1: all).
  virtual int32_t compare(const IString& other, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equals(const IString& other) const = 0;
  virtual bool equals(const char* latin1) const = 0;
  virtual bool equals(const char16_t* text) const = 0;

  // Derived strings.
  virtual P<IString> substring(CharPosition start, CharPosition end) const = 0;
  virtual P<IString> substring(int32_t start, int32_t end) const = 0;
  virtual P<IString> append(const char16_t* text) const = 0;
  virtual P<IString> append(const char* latin1) const = 0;
  virtual P<IString> append(const IString& text) const = 0;
  virtual P<IString> prepend(const char16_t* text) const = 0;
  virtual P<IString> prepend(const char* latin1) const = 0;
  virtual P<IString> prepend(const IString& text) const = 0;
  virtual P<IString> replace(const char16_t* what, const char16_t* with) const = 0;
  virtual P<IString> replace(const char* what, const char* with) const = 0;
  virtual P<IString> replace(const IString& what, const IString& with) const = 0;
  virtual P<IString> replace(uint32_t what, uint32_t with) const = 0;
  virtual P<IString> trim(uint32_t codePoint) const = 0;

  // Storage.
  virtual bool isNull() const = 0;
  virtual EncodingId getEncodingId() const = 0;
  virtual bool hasEncodingId(EncodingId id) const = 0;
  virtual P<ICharEncoding> getEncoding() const = 0;
  virtual int32_t getLength() const = 0;
  virtual bool isEmpty() const = 0;
  virtual bool isTerminated() const = 0;
  virtual P<IString> toTerminated() const = 0;
  virtual const uint8_t* getData() const = 0;
  virtual int32_t getByteLength() const = 0;
};

} // namespace veko
