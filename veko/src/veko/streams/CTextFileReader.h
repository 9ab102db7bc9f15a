#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/streams/ITextFileReader.h"
#include "veko/streams/ITextFileWriter.h"
#include "veko/text/CStringTokenizerEnum.h"

namespace veko {

class IInStream;
class IURI;

// Reads a whole stream at construction and decodes it: a byte-order mark
// selects the encoding (and is skipped), otherwise the given TextEncoding
// applies. UTF texts end at their first NUL character.
class CTextFileReader : public CObject, public virtual ITextFileReader {
public:
  // Opens the URI through the stream registry (others may read and write).
  CTextFileReader(IURI& uri, int32_t encoding);
  CTextFileReader(IInStream* stream, int32_t encoding);

  static P<CTextFileReader>& create(P<CTextFileReader>& out, const P<IInStream>& stream, const int32_t& encoding);

  // The mark type of up to four leading bytes.
  static int32_t detectBOMType(const uint8_t* bytes, int32_t count);
  // The bytes a reader skips for a mark type; -1 above the known types.
  static int32_t getBOMLength(int32_t type);

  bool hasMoreLines() override;
  void reset() override;
  String readLine() override;
  String readAll() override;
  int32_t getLineCount() override;
  String getText() override;

private:
  void load(int32_t encoding);
  CStringLineTokenizerEnum& getLines();

  String text;
  P<IInStream> stream;
  P<CStringLineTokenizerEnum> lines;
};

} // namespace veko
