#pragma once

#include <string>

#include "playlist/entries/SaveFile.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace playlist {

// The XML of a list written as it comes, in TinyXML's printed layout (one
// TAB per level, LF line ends, " />" for an empty element), element by
// element into a CListFileOutput: a save holds one entry's text, not a
// tree of the whole list.
//
// Texts read back exactly, white space included: TinyXML reads element
// texts condensing white space (leading and trailing blanks go, runs
// become one blank) and drops a text of white space alone. A text of
// white space alone is written as CDATA, which TinyXML keeps as it is;
// in any other text that condensing would change, every white-space
// character is a character reference, which TinyXML takes as written.
class CXmlListWriter {
public:
  explicit CXmlListWriter(veko::IURI& uri) : output(uri) {}

  // A line as it stands (the declaration, a document type).
  void raw(const char* text);
  // "<name a="v" ...>" opening a level; attributes come as name, value
  // pairs through attribute() before open() or leaf().
  void start(const char* name);
  void attribute(const char* name, const std::string& utf8);
  void open();
  // Ends what start() began as an element without content: " />".
  void leaf();
  void close(const char* name);
  // "<name>text</name>" on a line of its own; an empty text gives
  // "<name />".
  void textElement(const char* name, const std::string& utf8);
  // Whether the collected text is large enough to be written out.
  void flushIfLarge();
  void commit();

private:
  void indent();

  CListFileOutput output;
  std::string pending;
  int depth = 0;
};

// The UTF-8 of a text written into a list. A text that would not read
// back (a lone surrogate; U+FEFF, U+FFFE or U+FFFF, which TinyXML drops as
// it reads) refuses the save with a CException that names it.
std::string utf8Of(const veko::String& text);
// Whether the text is there and not empty: what a list writes out.
bool hasText(const veko::String& text);
veko::String textOf(const char* utf8);

} // namespace playlist
