#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/streams/ITextFileWriter.h"

namespace veko {

class IOutStream;
class IURI;

// Encodes texts into an output stream. Over a URI it creates the file
// (replacing an old one) and starts with the UTF-8 mark; over a stream it
// starts without a mark. Both write UTF-8 until told otherwise.
class CTextFileWriter : public CObject, public virtual ITextFileWriter {
public:
  CTextFileWriter(IURI& uri, bool autoFlush);
  CTextFileWriter(IOutStream* stream, bool autoFlush);
  // Flushes the stream; errors of that flush cannot leave a destructor.
  ~CTextFileWriter() override;

  // A writer over the stream that flushes after every write.
  static P<CTextFileWriter>& create(P<CTextFileWriter>& out, const P<IOutStream>& stream);

  void writeLines(const String& text) override;
  void write(const String& text) override;
  void flush() override;
  void setBOMType(int32_t type) override;
  // The encoding alone (playlist writers: setBOMType, then UTF-8).
  void setEncoding(int32_t encoding);

private:
  bool autoFlush;
  bool bomWritten = false;
  int32_t bomType;
  int32_t encoding = TextUTF8;
  P<IOutStream> stream;
};

} // namespace veko
