#pragma once

#include <string>
#include <string_view>

#include "veko/base/P.h"

namespace veko {

class CXmlInputSink;
class IInStream;

// The bytes handed to TinyXML, with every invalid UTF-8 sequence replaced
// by U+FFFD. TinyXML trusts a lead byte for the length of its sequence, so
// a text that ends in one would make it step over the final zero and parse
// the memory behind it.
std::string toValidXmlBytes(std::string_view text);

// The offset of the first byte that toValidXmlBytes would replace, or npos.
size_t findInvalidXmlByte(std::string_view text);

// A stream's text as the text file reader decodes it (a mark skipped, up to
// the first zero, UTF-16 made UTF-8), valid UTF-8 and followed by a zero.
// Texts that are UTF-8 already stay in the stream's copy: no other copy.
class CXmlInputText {
public:
  explicit CXmlInputText(IInStream* stream);
  ~CXmlInputText();
  CXmlInputText(const CXmlInputText&) = delete;
  CXmlInputText& operator=(const CXmlInputText&) = delete;

  std::string_view text() const { return bytes; }
  // Frees the copies; text() is empty afterwards.
  void release();

private:
  P<CXmlInputSink> memory;
  std::string converted;
  std::string_view bytes;
};

} // namespace veko
