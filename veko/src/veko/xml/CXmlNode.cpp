/*
 * Copies parsed TinyXML nodes into a compact tree, then serves reads, changes, clones and the way
 * back to TinyXML. The root makes an arena, and copyFrom fills it recursively with child nodes,
 * child arrays and the raw UTF-8 bytes of names and attributes. Strings and CXmlProperty items are
 * made from those bytes on first use and take precedence over them from then on. Nodes made in
 * code go through the same methods but live on the heap, so releaseContents and deleteThis must
 * tell the two kinds apart. Child links are counted, parent links are not.
 */
#include "veko/xml/CXmlNode.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/xml/CXmlArena.h"

namespace veko {

namespace {

int32_t typeOf(const TiXmlNode& node) {
  switch (node.Type()) {
  case TiXmlNode::TINYXML_DOCUMENT: return XmlDocument;
  case TiXmlNode::TINYXML_ELEMENT: return XmlElement;
  case TiXmlNode::TINYXML_COMMENT: return XmlComment;
  // TinyXML has no node type of its own for CDATA, only a flag on its text nodes, so the flag
  // decides here.
  case TiXmlNode::TINYXML_TEXT: return node.ToText()->CDATA() ? XmlCData : XmlText;
  case TiXmlNode::TINYXML_DECLARATION: return XmlDeclaration;
  default: return XmlUnknown;
  }
}

// The types whose name field holds their text. getText and setText both ask here, so an element's
// name can be neither read nor changed as text.
bool hasText(int32_t type) { return type == XmlComment || type == XmlText || type == XmlCData; }

} // namespace

// Sets an empty name at once, so nameString never falls through to rawName, which stays null here.
CXmlNode::CXmlNode() : name(std::in_place) {}

CXmlNode::CXmlNode(CXmlNode* p, const TiXmlNode& node) : CXmlNode(p, node, 0) {}

// The new arena's first reference belongs to this node, which itself lies outside the arena;
// releaseContents gives it back.
CXmlNode::CXmlNode(CXmlNode* p, const TiXmlNode& node, size_t textLength)
    : parent(p), arena(new CXmlArena(textLength)) {
  try {
    copyFrom(node);
    // Only after the whole recursive copy, since each copyFrom below still looks names up in the
    // table this drops.
    arena->finishBuilding();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the children copied
    // so far and the arena reference are released by hand.
    releaseContents();
    throw;
  }
}

// Takes one arena reference per placed node, which deleteThis returns. A child that someone still
// holds thus keeps the blocks alive after its root has gone.
CXmlNode::CXmlNode(CXmlNode* p, CXmlArena* a) : parent(p), arena(a), inArena(true) { a->addRef(); }

CXmlNode::CXmlNode(CXmlNode* p, int32_t t, const String& n) : parent(p), type(t), name(n) {}

CXmlNode::~CXmlNode() { releaseContents(); }

void CXmlNode::releaseContents() {
  for (int32_t i = 0; i < childCount; ++i) {
    if (childItems[i]) childItems[i]->release();
  }
  childCount = 0;
  // An array in the arena must not be deleted: it goes with the blocks. Only one made by
  // addChildRef is on the heap.
  if (childrenOnHeap) delete[] childItems;
  childItems = nullptr;
  childCapacity = 0;
  childrenOnHeap = false;
  // An arena node's own memory is in the arena: deleteThis lets it go.
  if (!inArena && arena) {
    arena->release();
    arena = nullptr;
  }
}

void CXmlNode::deleteThis() {
  if (!inArena) {
    delete this;
    return;
  }
  // The pointer is saved first because the destructor ends the member's life. The release comes
  // last, as it may free the block that holds this very node.
  CXmlArena* owner = arena;
  this->~CXmlNode();
  owner->release();
}

P<CXmlNode> CXmlNode::create(CXmlNode* p, int32_t t, const String& n) {
  return P<CXmlNode>(new CXmlNode(p, t, n), adoptRef);
}

P<CXmlNode> CXmlNode::create(CXmlNode* p, int32_t t, const char16_t* n) { return create(p, t, String(n)); }

void CXmlNode::copyFrom(const TiXmlNode& node) {
  type = typeOf(node);
  const std::string& value = node.ValueStr();
  // Only element names are looked up for sharing; texts and comments are copied one by one. A null
  // result, for a long name or a full table, falls back to a copy as well.
  const SXmlName* shared = type == XmlElement ? arena->internName(value) : nullptr;
  if (shared) {
    sharedName = &shared->text;
    rawName = shared->bytes.data;
  } else {
    rawName = arena->copyText(value);
  }
  rawNameLength = static_cast<int32_t>(value.size());
  column = node.Column();
  line = node.Row();
  int32_t count = 0;
  // Children are counted first so that the arena array gets its exact size, as arena memory cannot
  // be given back or grown.
  for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) ++count;
  if (count > 0) {
    childItems = arena->allocateArray<CXmlNode*>(static_cast<size_t>(count));
    childCapacity = count;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
      auto* copy = new (arena->allocate(sizeof(CXmlNode), alignof(CXmlNode))) CXmlNode(this, arena);
      // Listed before its own subtree is copied: if that copy throws, releaseContents finds the
      // half-built child through this array and releases it too.
      childItems[childCount++] = copy;
      copy->copyFrom(*child);
    }
  }
  const TiXmlElement* element = node.ToElement();
  if (!element) return;
  count = 0;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++count;
  if (count == 0) return;
  auto* raw = arena->allocateArray<SXmlRawAttribute>(static_cast<size_t>(count));
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    // Names and values end at their first zero, as their C texts do.
    std::string_view attributeName(a->Name());
    std::string_view attributeValue(a->Value());
    // Arena memory is raw, so each item is constructed in place before its fields are assigned.
    SXmlRawAttribute& item = *new (&raw[rawAttributeCount++]) SXmlRawAttribute();
    if (const SXmlName* sharedAttribute = arena->internName(attributeName)) {
      item.name = sharedAttribute->bytes;
      item.sharedName = &sharedAttribute->text;
    } else {
      item.name = {arena->copyText(attributeName), static_cast<int32_t>(attributeName.size())};
    }
    item.value = {arena->copyText(attributeValue), static_cast<int32_t>(attributeValue.size())};
  }
  rawAttributes = raw;
}

// The String made here is kept in name, so the bytes are converted once. The returned reference
// holds until setText changes the node or the node goes.
const String& CXmlNode::nameString() {
  if (name) return *name;
  if (sharedName) return *sharedName;
  name.emplace(String::fromUTF8(rawName, rawNameLength));
  return *name;
}

IArray& CXmlNode::attributeArray() {
  if (!attributes) {
    // Filled completely before it is stored in attributes, so a throw on the way leaves the node
    // with its raw attributes and the next call starts again. Once stored, the array alone counts
    // and the raw list is no longer consulted.
    P<IArray> made = makeP<CArray>(10);
    for (int32_t i = 0; i < rawAttributeCount; ++i) {
      const SXmlRawAttribute& raw = rawAttributes[i];
      P<CXmlProperty> property =
          makeP<CXmlProperty>(raw.sharedName ? *raw.sharedName : String::fromUTF8(raw.name.data, raw.name.length),
                              String::fromUTF8(raw.value.data, raw.value.length));
      made->add(property.get());
    }
    attributes = made;
  }
  return *attributes;
}

void CXmlNode::addChildRef(CXmlNode* node) {
  if (childCount == childCapacity) {
    // With exact parsed sizes the first added child moves the array to the heap: 3 children give a
    // capacity of 10, 12 give 24. Later growth doubles.
    int32_t capacity = childCapacity < 10 ? 10 : childCapacity * 2;
    auto** grown = new CXmlNode*[static_cast<size_t>(capacity)];
    std::copy(childItems, childItems + childCount, grown);
    // The old array is freed only if it came from here; one in the arena is just left behind.
    if (childrenOnHeap) delete[] childItems;
    childItems = grown;
    childCapacity = capacity;
    childrenOnHeap = true;
  }
  if (node) node->addRef();
  childItems[childCount++] = node;
}

P<CXmlNode> CXmlNode::getParent() { return P<CXmlNode>(parent); }

String CXmlNode::getName() { return nameString(); }

String CXmlNode::getText() { return hasText(type) ? nameString() : String(); }

void CXmlNode::setText(const String& text) {
  // The parsed bytes stay as they were; name is looked at first and hides them.
  if (hasText(type)) name = text;
}

String CXmlNode::getChildText() {
  CXmlNode* first = getChildAt(0);
  return first ? first->getText() : String();
}

P<CXmlNode> CXmlNode::setChildText(const String& text) {
  CXmlNode* first = getChildAt(0);
  if (first) {
    // When the first child is an element this leaves it unchanged, and no text child is added.
    first->setText(text);
  } else {
    P<CXmlNode> node = create(this, XmlText, u"");
    // The list takes its own reference, so the node stays when the local one ends with the block.
    addChildRef(node.get());
    node->setText(text);
  }
  return P<CXmlNode>(this);
}

int32_t CXmlNode::getColumn() { return column; }

int32_t CXmlNode::getLine() { return line; }

// With a null name the first child element is returned, whatever it is called; texts and comments
// before it are passed over.
P<CXmlNode> CXmlNode::getChild(const String& n) {
  int32_t count = getChildCount();
  for (int32_t i = 0; i < count; ++i) {
    CXmlNode* child = getChildAt(i);
    // Only elements: a text child keeps its text as its name and must not
    // answer to a lookup by element name.
    if (child->type == XmlElement && (n.isNull() || n.equalsIgnoreCase(child->nameString()))) return P<CXmlNode>(child);
  }
  return nullptr;
}

// Unlike getChild, a null name here lets texts, comments and CDATA through too. The matches go
// into a separate array, so children added later do not appear in the enumeration.
P<IEnum> CXmlNode::getChildren(const String& n) {
  P<CArray> found = makeP<CArray>(10);
  int32_t count = getChildCount();
  for (int32_t i = 0; i < count; ++i) {
    CXmlNode* child = getChildAt(i);
    if (n.isNull() || (child->type == XmlElement && n.equalsIgnoreCase(child->nameString()))) found->add(child);
  }
  return found->getEnum();
}

P<CXmlNode> CXmlNode::getFirstChild() { return P<CXmlNode>(getChildAt(0)); }

P<CXmlNode> CXmlNode::addChild(int32_t t, const String& n) {
  P<CXmlNode> node = create(this, t, n);
  return appendChild(node);
}

P<CXmlNode> CXmlNode::appendChild(const P<CXmlNode>& node) {
  addChildRef(node.get());
  return node;
}

P<IEnum> CXmlNode::getAttributes() { return attributeArray().getEnum(); }

P<CXmlProperty> CXmlNode::findAttribute(const String& n, bool create) {
  // This makes the property array even for a plain search, and from then on lookUpParsed declines
  // and lookups on this node come through here.
  IArray& all = attributeArray();
  int32_t count = all.getCount();
  for (int32_t i = 0; i < count; ++i) {
    auto* property = dynamic_cast<CXmlProperty*>(all.getAt(i));
    if (property && property->getName().equals(n)) return P<CXmlProperty>(property);
  }
  if (!create) return nullptr;
  P<CXmlProperty> property;
  CXmlProperty::create(property, n);
  all.add(property.get());
  return property;
}

// True means the question is settled, with an empty found for a missing attribute; false sends the
// caller to findAttribute. With shared names a and b, a lookup of c returns true and the caller
// gives its default.
bool CXmlNode::lookUpParsed(const String& n, std::optional<CXmlProperty>& found) {
  if (attributes) return false;
  for (int32_t i = 0; i < rawAttributeCount; ++i) {
    const SXmlRawAttribute& raw = rawAttributes[i];
    // Comparing an unshared name would need a new String, so the search stops here. A match
    // earlier in the list has already been returned.
    if (!raw.sharedName) return false;
    if (raw.sharedName->equals(n)) {
      // A temporary property for reading only: the node does not keep it, so changes have to go
      // through findAttribute.
      found.emplace(*raw.sharedName, String::fromUTF8(raw.value.data, raw.value.length));
      return true;
    }
  }
  return true;
}

String CXmlNode::getAttribute(const String& n, const String& defaultValue) {
  // The typed getters below follow the same two steps: the parsed bytes first, then the property
  // array. An attribute that exists still gets defaultValue passed on to its own conversion.
  std::optional<CXmlProperty> parsed;
  if (lookUpParsed(n, parsed)) return parsed ? parsed->getValue(defaultValue) : defaultValue;
  P<CXmlProperty> property = findAttribute(n, false);
  return property ? property->getValue(defaultValue) : defaultValue;
}

int32_t CXmlNode::getAttributeInt(const String& n, int32_t defaultValue) {
  std::optional<CXmlProperty> parsed;
  if (lookUpParsed(n, parsed)) return parsed ? parsed->getInt(defaultValue) : defaultValue;
  P<CXmlProperty> property = findAttribute(n, false);
  return property ? property->getInt(defaultValue) : defaultValue;
}

int64_t CXmlNode::getAttributeInt64(const String& n, int64_t defaultValue) {
  std::optional<CXmlProperty> parsed;
  if (lookUpParsed(n, parsed)) return parsed ? parsed->getInt64(defaultValue) : defaultValue;
  P<CXmlProperty> property = findAttribute(n, false);
  return property ? property->getInt64(defaultValue) : defaultValue;
}

double CXmlNode::getAttributeDouble(const String& n, double defaultValue) {
  std::optional<CXmlProperty> parsed;
  if (lookUpParsed(n, parsed)) return parsed ? parsed->getDouble(defaultValue) : defaultValue;
  P<CXmlProperty> property = findAttribute(n, false);
  return property ? property->getDouble(defaultValue) : defaultValue;
}

bool CXmlNode::getAttributeBool(const String& n, bool defaultValue) {
  std::optional<CXmlProperty> parsed;
  if (lookUpParsed(n, parsed)) return parsed ? parsed->getBool(defaultValue) : defaultValue;
  P<CXmlProperty> property = findAttribute(n, false);
  return property ? property->getBool(defaultValue) : defaultValue;
}

P<CXmlNode> CXmlNode::setAttribute(const String& n, const String& value) {
  findAttribute(n, true)->setString(value);
  return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setAttributeInt(const String& n, int32_t value) {
  findAttribute(n, true)->setInt(value);
  return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setAttributeDouble(const String& n, double value) {
  findAttribute(n, true)->setDouble(value);
  return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setAttributeBool(const String& n, bool value) {
  findAttribute(n, true)->setBool(value);
  return P<CXmlNode>(this);
}

void CXmlNode::removeAttribute(const String& n) {
  P<CXmlProperty> property = findAttribute(n, false);
  // attributes is set by now, because findAttribute has just made the array.
  if (property) attributes->remove(property.get());
}

P<CXmlNode> CXmlNode::clone() {
  // The copy and its whole subtree are heap nodes with their own Strings, so they hold no
  // reference to this node's arena. Line and column are not carried over and stay -1.
  P<CXmlNode> copy = create(parent, type, nameString());
  IArray& all = attributeArray();
  int32_t attributeCount = all.getCount();
  for (int32_t i = 0; i < attributeCount; ++i) {
    auto* property = dynamic_cast<CXmlProperty*>(all.getAt(i));
    if (property) copy->attributeArray().add(property->clone().get());
  }
  int32_t count = getChildCount();
  for (int32_t i = 0; i < count; ++i) {
    P<CXmlNode> child = getChildAt(i)->clone();
    // The recursive call gave the child this node as its parent; it must point to the copy
    // instead.
    child->parent = copy.get();
    copy->addChildRef(child.get());
  }
  return copy;
}

namespace {

// A name as TinyXML reads it back: a letter, "_" or a non-ASCII character
// first, then also digits, "-", "." and ":". It skips U+FEFF, U+FFFE and
// U+FFFF as white space before a name, so a name cannot start with them.
std::string savableName(const String& name) {
  std::string bytes = name.toStdString();
  // An empty name yields 0, which passes none of the tests, so it is refused. The cast to unsigned
  // char matters, as std::isalpha is undefined for negative values.
  auto first = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  bool valid = first >= 0x80 || first == '_' || std::isalpha(first);
  for (const char* skipped : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"}) {
    if (bytes.rfind(skipped, 0) == 0) valid = false;
  }
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to non-ASCII characters and pass. So "a1" is accepted, while "a b"
    // fails here on the space and "1a" failed above on its first byte.
    if (b < 0x80 && !std::isalnum(b) && b != '_' && b != '-' && b != '.' && b != ':') valid = false;
  }
  if (!valid) throw CError(String::fromLiteral("An XML name that cannot be read back cannot be saved: ") + name);
  return bytes;
}

} // namespace

// Links each node before its attributes and children are added, so a throw from deeper down leaves
// the part built so far in the target, which owns it.
void CXmlNode::toTinyXml(TiXmlNode& target) {
  TiXmlNode* node = nullptr;
  switch (type) {
  case XmlElement: node = new TiXmlElement(savableName(nameString())); break;
  case XmlText: node = new TiXmlText(getText().toStdString()); break;
  case XmlComment: {
    auto* comment = new TiXmlComment();
    comment->SetValue(getText().toStdString());
    node = comment;
    break;
  }
  case XmlCData: {
    auto* text = new TiXmlText(getText().toStdString());
    text->SetCDATA(true);
    node = text;
    break;
  }
  default: throw CError(String::fromLiteral("unknown CxmlNode Type"));
  }
  // The parent owns the node from here on.
  target.LinkEndChild(node);
  if (TiXmlElement* element = node->ToElement()) {
    IArray& all = attributeArray();
    int32_t attributeCount = all.getCount();
    for (int32_t i = 0; i < attributeCount; ++i) {
      auto* property = dynamic_cast<CXmlProperty*>(all.getAt(i));
      // TinyXML keeps one attribute per name, so a repeated name overwrites the earlier value in
      // its place.
      if (property) element->SetAttribute(savableName(property->getName()), property->getValue().toStdString());
    }
  }
  int32_t count = getChildCount();
  for (int32_t i = 0; i < count; ++i) getChildAt(i)->toTinyXml(*node);
}

int32_t CXmlNode::getChildCount() { return childCount; }

CXmlNode* CXmlNode::getChildAt(int32_t index) {
  // getChildText, setChildText and getFirstChild rely on null for index 0 of a childless node.
  if (index < 0 || index >= childCount) return nullptr;
  return childItems[index];
}

} // namespace veko
