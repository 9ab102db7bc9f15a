#pragma once

#include <cstdint>

#include "playlist/entries/SaveFile.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {
class CMemoryIOStream;
class CTextFileWriter;
} // namespace veko

namespace playlist {

// The text of a line-based list (M3U, PLS, the iTunes text export) in one
// encoding, without byte-order mark unless asked for one (UTF-8 only),
// every line ended by CR LF, written to the file as it grows (see
// CListFileOutput): a save holds some 64 KiB of it, never the whole.
class CListText {
public:
  CListText(veko::IURI& uri, int32_t encoding, bool byteOrderMark = false);
  ~CListText();
  CListText(const CListText&) = delete;
  CListText& operator=(const CListText&) = delete;

  // The caller keeps line breaks out of the text; one that would not read
  // back refuses the save (requireTextReadsBack).
  void line(const veko::String& text);
  // Replaces the file with what was written.
  void commit();

  // Whether every character of the text has a byte in the system code page.
  static bool fitsCodePage(const veko::String& text);

private:
  void pass();

  CListFileOutput output;
  veko::P<veko::CMemoryIOStream> memory;
  veko::P<veko::CTextFileWriter> writer;
  int64_t pending = 0;
};

} // namespace playlist
