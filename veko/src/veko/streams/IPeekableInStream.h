#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class ICancelQuery;
class IMemoryBlock;

// Look-ahead over an input stream. Peeked bytes stay unread: the next read,
// skip or position query of the stream starts where the look-ahead began.
// Consecutive peeks without another operation between them continue one
// after the other.
class IPeekableInStream : public virtual IBase {
public:
  // Copies up to count of the next bytes; fewer only at the end.
  virtual int32_t peek(void* bytes, int32_t count) = 0;
  // The stream position of the next byte a peek would return.
  virtual int64_t getPeekPosition() = 0;
  // The offset of the pattern's first occurrence within the next limit
  // bytes, counted from the read position; -1 when it is not there or the
  // search was cancelled. Consumes nothing.
  virtual int64_t find(const P<IMemoryBlock>& pattern, int32_t limit, ICancelQuery* cancel) = 0;
  // Ends the pending look-ahead: the next peek starts at the read position.
  virtual void rewindPeek() = 0;
  // Rewinds and forgets the bytes taken from the source but not yet read.
  virtual void dropBuffer() = 0;
};

} // namespace veko
