/*
 * Parses an XML text into a TinyXML document while a walk object looks on and can have children
 * removed from the tree as soon as they are complete. parseNode asks the walk about an element
 * once its name is known. One it enters goes through parseWalked and readValue, which offer it the
 * finished children; another goes to TinyXML whole. The parse position passes between the methods
 * as a pointer that is null after a failure. An exception from the walk is held in a shared field
 * until the parse has ended.
 */
#include "playlist/xml/XmlWalk.h"

#include <tinyxml.h>

#include <exception>
#include <string>

namespace playlist {

namespace {

constexpr TiXmlEncoding Utf8 = TIXML_ENCODING_UTF8;

// TinyXML's own scanning helpers.
struct XmlScan : TiXmlBase {
  using TiXmlBase::IsAlpha;
  using TiXmlBase::IsWhiteSpace;
  using TiXmlBase::ReadName;
  using TiXmlBase::SkipWhiteSpace;
  using TiXmlBase::StringEqual;
};

// The loops of TiXmlDocument::Parse, TiXmlElement::Parse and its ReadValue,
// step for step, for the elements walked into; every other node parses
// through TinyXML itself. Nodes join the tree before they parse, so their
// errors reach the document as TinyXML's own do through their parent.
class CWalker {
public:
  CWalker(TiXmlDocument& d, IXmlListWalk& w) : document(d), walk(w) {}

  bool parseDocument(const char* p) {
    if (!p || !*p) return fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    p = XmlScan::SkipWhiteSpace(p, Utf8);
    while (p && *p) {
      TiXmlNode* node = identify(p);
      // Text outside an element ends the loop without an error of its own. A document that holds
      // nothing but such text has no child and fails below as empty.
      if (!node) break;
      document.LinkEndChild(node);
      p = parseNode(document, *node, p);
      p = XmlScan::SkipWhiteSpace(p, Utf8);
    }
    if (!document.FirstChild()) fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    // A syntax error wins over the walk's exception: a broken document returns false even if the
    // walk threw first.
    if (!document.Error() && failure) std::rethrow_exception(failure);
    return !document.Error();
  }

private:
  bool fail(int error) {
    document.SetError(error, nullptr, nullptr, Utf8);
    return false;
  }
  const char* broken(int error) {
    fail(error);
    return nullptr;
  }

  // TiXmlText::Blank.
  static bool isBlank(const TiXmlText& text) {
    for (char c : text.ValueStr()) {
      if (!XmlScan::IsWhiteSpace(c)) return false;
    }
    return true;
  }

  // TiXmlNode::Identify, for a text at a "<".
  static TiXmlNode* identify(const char* p) {
    p = XmlScan::SkipWhiteSpace(p, Utf8);
    if (!p || *p != '<') return nullptr;
    if (XmlScan::StringEqual(p, "<?xml", true, Utf8)) return new TiXmlDeclaration();
    // The comment and CDATA openings must be tested before the bare exclamation mark, which begins
    // both and would turn them into unknown nodes.
    if (XmlScan::StringEqual(p, "<!--", false, Utf8)) return new TiXmlComment();
    if (XmlScan::StringEqual(p, "<![CDATA[", false, Utf8)) {
      auto* text = new TiXmlText("");
      text->SetCDATA(true);
      return text;
    }
    if (XmlScan::StringEqual(p, "<!", false, Utf8)) return new TiXmlUnknown();
    if (XmlScan::IsAlpha(static_cast<unsigned char>(p[1]), Utf8) || p[1] == '_') return new TiXmlElement("");
    // Other processing instructions end here: a first line that opens with ?wpl is no xml
    // declaration and becomes an unknown node, which a search for the first element passes over.
    return new TiXmlUnknown();
  }

  const char* parseNode(TiXmlNode& parent, TiXmlNode& node, const char* p) {
    TiXmlElement* element = node.ToElement();
    if (element) {
      // The name read ahead, so the walk can tell where it stands.
      std::string name;
      // Only a look ahead: p stays at the opening bracket, because both ways of parsing read the
      // name again from there.
      const char* at = XmlScan::SkipWhiteSpace(p, Utf8);
      if (at && *at == '<' && XmlScan::ReadName(XmlScan::SkipWhiteSpace(at + 1, Utf8), &name, Utf8)) {
        element->SetValue(name);
        if (walkInto(parent, *element)) return parseWalked(*element, p);
      }
    }
    return node.Parse(p, nullptr, Utf8);
  }

  bool walkInto(TiXmlNode& parent, TiXmlElement& element) {
    if (failure) return false;
    try {
      return walk.walkInto(parent, element);
    } catch (...) {
      // Held rather than thrown, so parsing goes on and a syntax error later in the text is still
      // found.
      failure = std::current_exception();
      return false;
    }
  }

  // A complete child of a walked element: taken by the walk, or dropped
  // unseen once the walk has failed (the load fails then anyway).
  void offer(TiXmlElement& parent, TiXmlNode& child) {
    bool drop = true;
    if (!failure) {
      try {
        drop = walk.take(parent, child);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // RemoveChild deletes the node, so neither the walk nor the callers may use it afterwards.
    if (drop) parent.RemoveChild(&child);
  }

  const char* parseWalked(TiXmlElement& element, const char* p) {
    p = XmlScan::SkipWhiteSpace(p, Utf8);
    if (!p || !*p || *p != '<') return broken(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
    std::string name;
    p = XmlScan::ReadName(XmlScan::SkipWhiteSpace(p + 1, Utf8), &name, Utf8);
    if (!p || !*p) return broken(TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME);
    element.SetValue(name);
    // Kept without the closing bracket, so white space may stand before that. The match is by
    // prefix: for seq, an end tag named sequence passes the comparison but fails at the next
    // character, a "u" instead of the bracket.
    const std::string endTag = "</" + name;
    while (p && *p) {
      p = XmlScan::SkipWhiteSpace(p, Utf8);
      if (!p || !*p) return broken(TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES);
      if (*p == '/') {
        ++p;
        // The slash and the bracket must be adjacent. An element closed this way has no children
        // to offer.
        if (*p != '>') return broken(TiXmlBase::TIXML_ERROR_PARSING_EMPTY);
        return p + 1;
      }
      if (*p == '>') {
        p = readValue(element, p + 1);
        if (!p || !*p) return broken(TiXmlBase::TIXML_ERROR_READING_END_TAG);
        if (!XmlScan::StringEqual(p, endTag.c_str(), false, Utf8)) return broken(TiXmlBase::TIXML_ERROR_READING_END_TAG);
        p = XmlScan::SkipWhiteSpace(p + endTag.size(), Utf8);
        if (!p || *p != '>') return broken(TiXmlBase::TIXML_ERROR_READING_END_TAG);
        return p + 1;
      }
      TiXmlAttribute attribute;
      attribute.SetDocument(&document);
      p = attribute.Parse(p, nullptr, Utf8);
      if (!p || !*p) return broken(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
      // A repeated attribute name fails the parse instead of replacing the first value.
      if (element.Attribute(attribute.Name())) return broken(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
      element.SetAttribute(attribute.NameTStr(), attribute.ValueStr());
    }
    return p;
  }

  const char* readValue(TiXmlElement& element, const char* p) {
    // Marks where the white space before a text begins, so the text can keep it when TinyXML is
    // not set to condense white space.
    const char* withWhiteSpace = p;
    p = XmlScan::SkipWhiteSpace(p, Utf8);
    while (p && *p) {
      if (*p != '<') {
        auto* text = new TiXmlText("");
        p = text->Parse(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, Utf8);
        if (isBlank(*text)) {
          delete text;
        } else {
          element.LinkEndChild(text);
          // Null here means the input ended inside the text: nothing is offered, and the error is
          // set after the loop.
          if (p) offer(element, *text);
        }
      } else if (XmlScan::StringEqual(p, "</", false, Utf8)) {
        // Left at the end tag, which parseWalked checks against the element's name.
        return p;
      } else {
        // Not null here, since p stands at an opening bracket.
        TiXmlNode* node = identify(p);
        element.LinkEndChild(node);
        p = parseNode(element, *node, p);
        if (p) offer(element, *node);
      }
      withWhiteSpace = p;
      p = XmlScan::SkipWhiteSpace(p, Utf8);
    }
    if (!p) fail(TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE);
    return p;
  }

  TiXmlDocument& document;
  IXmlListWalk& walk;
  std::exception_ptr failure;
};

} // namespace

// False for null, empty or malformed text, with the error left in the document. Throws what the
// walk threw if the text itself parsed without error.
bool parseXmlWalking(const char* text, TiXmlDocument& document, IXmlListWalk& walk) {
  return CWalker(document, walk).parseDocument(text);
}

} // namespace playlist
