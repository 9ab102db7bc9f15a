#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko {

// A whole text file in memory, handed out line by line: "\n" and "\r\n"
// end a line, a lone "\r" is dropped, a final line break starts no empty
// line.
class ITextFileReader : public virtual IBase {
public:
  virtual bool hasMoreLines() = 0;
  // The next readLine gives the first line again.
  virtual void reset() = 0;
  // The next line without its line break; CException when none is left.
  virtual String readLine() = 0;
  // The lines not yet read, joined by "\n" (empty lines before the first
  // non-empty text vanish).
  virtual String readAll() = 0;
  // The lines of the whole text, whatever has been read.
  virtual int32_t getLineCount() = 0;
  // The whole decoded text, carriage returns included.
  virtual String getText() = 0;
};

} // namespace veko
