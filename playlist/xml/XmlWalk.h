#pragma once

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace playlist {

// What an XML list keeps of its document while it is parsed. TinyXML
// builds the whole tree first, some ten bytes for each byte of a list; a
// list reader walks into the few elements that hold its entries and takes
// each entry as soon as it is complete, so the tree never holds more than
// one entry and what surrounds the list.
class IXmlListWalk {
public:
  virtual ~IXmlListWalk() = default;
  // Whether to walk into the element (its name set, already the parent's
  // last child) child by child rather than parse it whole.
  virtual bool walkInto(TiXmlNode& parent, TiXmlElement& element) = 0;
  // A complete child of an element walked into; true when it has served
  // and goes from the tree.
  virtual bool take(TiXmlElement& parent, TiXmlNode& child) = 0;

protected:
  // Fills the empty slot with the element when it is the one wanted: each
  // slot holds the first element that fits and is walked into once.
  static bool claim(TiXmlElement*& slot, TiXmlElement& element, bool wanted) {
    if (slot || !wanted) return false;
    slot = &element;
    return true;
  }
};

// Parses the text into the document as TiXmlDocument::Parse does with UTF-8
// (the same tree, the same failures) but for the children the walk takes.
// False on a parse error. An exception from the walk stops its calls, and
// is thrown once the text parsed: a syntax error anywhere comes first.
bool parseXmlWalking(const char* text, TiXmlDocument& document, IXmlListWalk& walk);

} // namespace playlist
