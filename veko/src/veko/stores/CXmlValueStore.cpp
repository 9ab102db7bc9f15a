/*
 * Maps named values and nested stores onto one TinyXML tree. A root store reads the file when it
 * is made; child stores share its document and point at their own element in it. Typed setters
 * turn their value into text and go through setString, and typed getters parse what getString
 * returns. Each change ends in changed(), which marks the stores up to the root as modified and
 * has the root write the whole tree. Names are escaped on the way into the tree and unescaped when
 * listed.
 */
#include "veko/stores/CXmlValueStore.h"

#include <tinyxml.h>

#include <string>

#include "veko/containers/CArray.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/values/Base64.h"
#include "veko/files/AtomicFile.h"
#include "veko/xml/CXmlProperty.h"
#include "veko/xml/XmlInput.h"
#include "veko/xml/XmlNesting.h"

namespace veko {

namespace {

// Its length of five is written out as a number in startsEscape and unescapeKey, so all three must
// change together.
constexpr char32_t LeadEscape[] = U"__L__";

// XML 1.0 (fifth edition) name characters; TinyXML itself takes no ':' as
// the first character, so neither do we.
bool isNameStartChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c) {
  return isNameStartChar(c) || c == '-' || c == '.' || c == ':' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Works in whole code points, so that a character above 0xFFFF is tested against the name ranges
// as one value and not as two surrogates.
std::u32string codePoints(const String& text) {
  String utf32 = text.toUTF32();
  const auto* data = reinterpret_cast<const char32_t*>(utf32->getData());
  return std::u32string(data, static_cast<size_t>(utf32->getByteLength()) / 4);
}

String fromCodePoints(const std::u32string& text) {
  return String::fromUTF32(reinterpret_cast<const uint32_t*>(text.c_str()), static_cast<int32_t>(text.size()));
}

// Length of an escape "__<digits>__" at the position, or 0.
size_t codeEscapeLength(const std::u32string& s, size_t i) {
  if (s.compare(i, 2, U"__") != 0) return 0;
  size_t j = i + 2;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  // Needs one to seven digits, enough for the highest code point, 1114111, and few enough that the
  // number fits 32 bits. For "__32__" at 0 the digits end at j = 4 and the length is 6.
  if (j == i + 2 || j - i - 2 > 7 || s.compare(j, 2, U"__") != 0) return 0;
  return j + 2 - i;
}

bool startsEscape(const std::u32string& s, size_t i) {
  return s.compare(i, 5, LeadEscape) == 0 || codeEscapeLength(s, i) != 0;
}

void appendCode(std::u32string& out, char32_t c) {
  out += U"__";
  for (char c2 : std::to_string(static_cast<uint32_t>(c))) out += static_cast<char32_t>(c2);
  out += U"__";
}

// A null string is stored as an empty attribute, so it later reads back as found and empty.
String valueText(const String& value) { return value.isNull() ? String::fromLiteral(u"") : value; }

} // namespace

String CXmlValueStore::escapeKey(const String& name) {
  std::u32string in = codePoints(name);
  std::u32string out;
  // The name "1a" becomes "__L__1a": the digit may stand inside an XML name but not begin one.
  if (in.empty() || !isNameStartChar(in[0])) out += LeadEscape;
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    // An underscore is a legal name character, so this test must come before the plain copy. The
    // name "__32__" becomes "__95___32__"; without it, the name would be read back as a space.
    if (c == '_' && startsEscape(in, i)) appendCode(out, c);
    else if (isNameChar(c)) out += c;
    else appendCode(out, c);
  }
  return fromCodePoints(out);
}

String CXmlValueStore::unescapeKey(const String& key) {
  std::u32string in = codePoints(key);
  std::u32string out;
  for (size_t i = 0; i < in.size();) {
    // Tested before the numeric form and dropped without output. It counts at any position, which
    // is why escapeKey also breaks up a "__L__" in the middle of a name.
    if (in.compare(i, 5, LeadEscape) == 0) {
      i += 5;
    } else if (size_t length = codeEscapeLength(in, i)) {
      uint32_t code = 0;
      // Skips the two underscores at either end: for "__32__" the digits give 3, then 3 * 10 + 2 =
      // 32, a space.
      for (size_t k = i + 2; k < i + length - 2; ++k) code = code * 10 + (in[k] - '0');
      out += static_cast<char32_t>(code);
      i += length;
    } else {
      out += in[i++];
    }
  }
  return fromCodePoints(out);
}

CXmlValueStore::CXmlValueStore(IURI& u, int32_t flags)
    : document(std::make_shared<TiXmlDocument>()), uri(u.clone()), access(flags) {
  reloadDocument(true);
}

// A child has no URI and never touches the file itself. Its parent reference keeps the stores up
// to the root alive, and its share of the document keeps the old tree allocated when the root
// loads a new one.
CXmlValueStore::CXmlValueStore(CXmlValueStore* p, TiXmlElement* e, int32_t flags)
    : document(p->document), element(e), parent(p), access(flags) {}

CXmlValueStore::~CXmlValueStore() = default;

void CXmlValueStore::checkCurrent() {
  CXmlValueStore* root = this;
  while (root->parent) root = root->parent.get();
  // Compares with the root and not with the direct parent, which may itself date from before the
  // reload. A root store always passes.
  if (root->document != document) {
    throw CInvalidObjectStateError(
        String::fromLiteral("The value store was reloaded; get the child store again from its parent."), this);
  }
}

std::unique_ptr<TiXmlDocument> CXmlValueStore::loadDocument() {
  P<IInStream> in = openStream(*uri, 1);
  P<IURI> streamURI = in->getURI();
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  memory->writeFrom(*in, nullptr, 65536, nullptr);
  in->close();
  P<IMemoryBlock> block = memory->getMemoryBlock();
  std::string text = toValidXmlBytes(
      std::string_view(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(memory->getSize())));

  auto parsed = std::make_unique<TiXmlDocument>();
  // Nesting is checked before parsing because TinyXML parses nested elements recursively, and very
  // deep input could exhaust the stack. Row 0 means the depth is acceptable; any other row goes
  // straight to the error message.
  int32_t row = findExcessiveXmlNesting(text);
  if (row == 0) {
    parsed->Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (!parsed->Error()) return parsed;
    row = parsed->ErrorRow();
  }
  String message = localize("veko.gui.CGUIBuilder.XMLParseError", "XML Parse Error in file '%FILE%', line %LINE%.");
  // The line is filled in before the file name, so a file name that happens to contain "%LINE%"
  // stays as it is.
  message = message.replace(String::fromLiteral(u"%LINE%"), row == 0 ? String::fromLiteral(u"?") : String::fromInt(row));
  message = message.replace(String::fromLiteral(u"%FILE%"),
                            streamURI ? streamURI->getFileName() : String::fromLiteral(u"?"));
  throw CParseError(message);
}

void CXmlValueStore::reloadDocument(bool atCreation) {
  // Without a URI there is nothing to read, and the current document and element stay as they are.
  if (!uri || uri->isEmpty()) return;
  // A missing file is no error: a new store goes on with its empty document, and a reload keeps
  // the content it has.
  if (getPathes()->exists(*uri)) {
    try {
      // The assignment happens only after a successful parse, so an exception leaves the old
      // document in place. Only parse errors are caught; a failure to read the file passes on
      // without the file being moved.
      document = std::shared_ptr<TiXmlDocument>(loadDocument());
    } catch (const CParseError&) {
      // The damaged file is moved aside before any save replaces it, so
      // what is left of the settings can still be recovered by hand.
      keepDamagedFile(*uri);
      // A reload still has its old content to fall back on and reports the error; at creation
      // there is none, so the store starts empty.
      if (!atCreation) throw;
      document = std::make_shared<TiXmlDocument>();
    }
  }
  // Gives a new document its root element; the document takes ownership of it.
  if (!document->RootElement()) document->LinkEndChild(new TiXmlElement("valuestore"));
  // Must follow each change of document, since the old pointer belongs to the tree just replaced.
  element = document->RootElement();
}

void CXmlValueStore::load(const P<IInStream>&) {
  throw CMethodNotImplementedError(String::fromLiteral("CXmlValueStore::load"), this);
}

void CXmlValueStore::store(const P<IOutStream>&) {
  throw CMethodNotImplementedError(String::fromLiteral("CXmlValueStore::store"), this);
}

int32_t CXmlValueStore::getAccess() { return access; }

void CXmlValueStore::setString(const String& name, const String& value) {
  checkCurrent();
  // attributeKey returns the key already in use for this name, so a value the file spells
  // differently is overwritten and not added a second time.
  element->SetAttribute(attributeKey(name), valueText(value).toStdString());
  changed();
}

void CXmlValueStore::setInt(const String& name, int32_t value) { setString(name, String::fromInt(value)); }

void CXmlValueStore::setInt64(const String& name, int64_t value) { setString(name, String::fromInt64(value)); }

void CXmlValueStore::setBool(const String& name, bool value) {
  setString(name, String::fromLiteral(value ? "true" : "false"));
}

void CXmlValueStore::setDouble(const String& name, double value) {
  setString(name, CXmlProperty::formatDouble(value));
}

void CXmlValueStore::storeBinary(const String&, const P<IMemoryBlock>&) {
  throw CMethodNotImplementedError(String(), this);
}

void CXmlValueStore::storeBinary(const String& name, const void* bytes, int32_t size) {
  setString(name, encodeBase64(bytes, size));
}

String CXmlValueStore::getString(const String& name, const String& defaultValue, bool* found) {
  checkCurrent();
  const std::string* value = element->Attribute(attributeKey(name));
  // An attribute that is present but empty counts as found; the default is for a missing one only.
  if (found) *found = value != nullptr;
  return value ? String::fromUTF8(*value) : defaultValue;
}

int32_t CXmlValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
  bool present = false;
  String text = getString(name, String(), &present);
  if (found) *found = present;
  if (!present) return defaultValue;
  // Empty text reads as 0 and not as the default, because the value is present.
  return text.isEmpty() ? 0 : String::parseInt(text);
}

int64_t CXmlValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
  bool present = false;
  String text = getString(name, String(), &present);
  if (found) *found = present;
  if (!present) return defaultValue;
  return text.isEmpty() ? 0 : String::parseInt64(text);
}

bool CXmlValueStore::getBool(const String& name, bool defaultValue, bool* found) {
  bool present = false;
  String text = getString(name, String(), &present);
  if (found) *found = present;
  // A present value other than "true", such as "1" or an empty text, reads as false whatever the
  // default is.
  return present ? text.equals("true") : defaultValue;
}

double CXmlValueStore::getDouble(const String& name, double defaultValue, bool* found) {
  bool present = false;
  String text = getString(name, String(), &present);
  if (found) *found = present;
  if (!present) return defaultValue;
  return text.isEmpty() ? 0.0 : CDouble::parse(text);
}

P<IMemoryBlock> CXmlValueStore::loadBinary(const String& name, const P<IMemoryBlock>& defaultValue, bool* found) {
  bool present = false;
  std::string text = getString(name, String(), &present).toStdString();
  if (found) *found = present;
  // Here an empty value does give the default, unlike in the numeric getters, while found still
  // reports true.
  if (text.empty()) return defaultValue;
  return decodeBase64(text.data(), static_cast<int32_t>(text.size()));
}

// Tries the escaped form first and scans the attributes only when that is absent. For " sp" the
// escaped form is "__L____32__sp"; if the file has "__32__sp", the scan unescapes it to " sp" and
// returns the file's key. With no match, the escaped form is returned as the key for a new value.
std::string CXmlValueStore::attributeKey(const String& name) {
  std::string key = escapeKey(name).toStdString();
  if (element->Attribute(key)) return key;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    if (unescapeKey(String::fromUTF8(a->Name())).equals(name)) return a->Name();
  }
  return key;
}

// Looks up like attributeKey but returns null when nothing matches. Of several children with the
// same name, the first in the file is used.
TiXmlElement* CXmlValueStore::findChild(const String& name) {
  if (TiXmlElement* child = element->FirstChildElement(escapeKey(name).toStdString())) return child;
  for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (unescapeKey(String::fromUTF8(e->ValueStr())).equals(name)) return e;
  }
  return nullptr;
}

P<IValueStore> CXmlValueStore::getChild(const String& name, int32_t flags) {
  checkCurrent();
  TiXmlElement* child = findChild(name);
  if (!child) {
    // Only a request with the write flag creates a missing child; a reader gets null and the tree
    // stays unchanged.
    if (!(flags & ValueStoreWrite)) return nullptr;
    child = element->LinkEndChild(new TiXmlElement(escapeKey(name).toStdString()))->ToElement();
    if (!child) return nullptr;
    // The new, still empty element is written to the file at once, before the caller has stored
    // anything in it.
    changed();
  }
  // Each call makes a new store object, but those for the same name share one element and so see
  // each other's changes.
  return P<IValueStore>(new CXmlValueStore(this, child, flags), adoptRef);
}

bool CXmlValueStore::hasValue(const String& name) {
  checkCurrent();
  return element->Attribute(attributeKey(name)) != nullptr;
}

bool CXmlValueStore::hasChild(const String& name) {
  checkCurrent();
  return findChild(name) != nullptr;
}

P<IEnum> CXmlValueStore::getValueNames() {
  checkCurrent();
  // The names are copied into an array first, so the caller can change or remove values while
  // going through them.
  P<CArray> names = makeP<CArray>(10);
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    names->add(unescapeKey(String::fromUTF8(a->Name())).get());
  }
  return names->getEnum();
}

P<IEnum> CXmlValueStore::getChildNames() {
  checkCurrent();
  P<CArray> names = makeP<CArray>(10);
  for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
    names->add(unescapeKey(String::fromUTF8(e->ValueStr())).get());
  }
  return names->getEnum();
}

void CXmlValueStore::removeValue(const String& name) {
  checkCurrent();
  element->RemoveAttribute(attributeKey(name));
  // Saves even if no such value existed, whereas removeChild returns early for an unknown name.
  changed();
}

void CXmlValueStore::removeChild(const String& name) {
  checkCurrent();
  TiXmlElement* child = findChild(name);
  if (!child) return;
  // TinyXML also deletes the element and everything below it, so the pointer must not be used
  // after this.
  element->RemoveChild(child);
  changed();
}

void CXmlValueStore::changed() {
  // Must come before save, which writes nothing while the root is unmarked.
  setModified();
  save();
}

void CXmlValueStore::setModified() {
  // The flag that counts is the root's, because save passes up to the root before testing it.
  for (CXmlValueStore* s = this; s; s = s->parent.get()) s->modified = true;
}

std::string CXmlValueStore::toXmlText() {
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  // Prints this element and what is below it only. A declaration or comment outside the root
  // element is therefore not carried over when the file is written again.
  element->Accept(&printer);
  return printer.Str();
}

void CXmlValueStore::save() {
  // Whichever store asks, the root writes the complete tree, as a file cannot be replaced in part.
  if (parent) {
    parent->save();
    return;
  }
  // A store that was opened but never changed leaves its file alone and does not create a missing
  // one.
  if (!modified || !uri || uri->isEmpty()) return;
  std::string bytes = "\xEF\xBB\xBF" + toXmlText();
  writeFileAtomically(*uri, bytes.data(), bytes.size());
}

void CXmlValueStore::reload() {
  // Ignored on a child, since the document belongs to the whole tree. Once the root has loaded a
  // new document, existing children fail checkCurrent and must be fetched again.
  if (parent) return;
  reloadDocument(false);
}

void CXmlValueStore::assignTo(const P<IValueStore>&) {
  throw CMethodNotImplementedError(String::fromLiteral("CXmlValueStore::assignTo"), this);
}

} // namespace veko
