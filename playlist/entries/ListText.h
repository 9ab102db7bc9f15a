#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {
class CMemoryIOStream;
class CTextFileWriter;
} // namespace veko

namespace playlist {

// The text of a line-based list (M3U, PLS, the iTunes text export), built
// in memory in one encoding, without byte-order mark unless asked for one
// (UTF-8 only), every line ended by CR LF, and saved whole.
class CListText {
public:
  explicit CListText(int32_t encoding, bool byteOrderMark = false);
  ~CListText();
  CListText(const CListText&) = delete;
  CListText& operator=(const CListText&) = delete;

  // The caller keeps line breaks out of the text; one that would not read
  // back refuses the save (requireTextReadsBack).
  void line(const veko::String& text);
  // Replaces the file (see saveListFile).
  void saveTo(veko::IURI& uri);

  // Whether every character of the text has a byte in the system code page.
  static bool fitsCodePage(const veko::String& text);

private:
  veko::P<veko::CMemoryIOStream> memory;
  veko::P<veko::CTextFileWriter> writer;
};

} // namespace playlist
