#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"
#include "veko/xml/CXmlProperty.h"

class TiXmlNode;

namespace veko {

class CXmlArena;
class IArray;
struct SXmlRawAttribute;

// Node types.
enum XmlNodeType : int32_t {
  XmlDocument = 0,
  XmlElement = 1,
  XmlComment = 2,
  XmlUnknown = 3,
  XmlText = 4,
  XmlCData = 5,
  XmlDeclaration = 6,
};

// One node of an XML tree: an element with its attributes and children, or
// a text, CDATA text or comment (whose text is kept as the name). A node
// owns its children and attributes; the parent link is not counted and is
// valid only while the parent lives. Element names match without regard to
// case, attribute names exactly. No lock: one thread uses a tree at a time
// (reading a parsed node makes its Strings on first use).
class CXmlNode : public CObject {
public:
  // A copy of a parsed TinyXML node with its whole subtree (held in an arena
  // of blocks; names and attributes become Strings when first asked for).
  CXmlNode(CXmlNode* parent, const TiXmlNode& node);
  // A node made in code: no children, no attributes, line and column -1.
  CXmlNode(CXmlNode* parent, int32_t type, const String& name);
  ~CXmlNode() override;

  static P<CXmlNode> create(CXmlNode* parent, int32_t type, const String& name);
  static P<CXmlNode> create(CXmlNode* parent, int32_t type, const char16_t* name);

  int32_t getType() const { return type; }

  virtual P<CXmlNode> getParent();
  virtual String getName();
  // The text of comments, texts and CDATA texts; empty for other types.
  virtual String getText();
  // Changes comments, texts and CDATA texts only.
  virtual void setText(const String& text);
  virtual String getChildText();
  // Adds a text child when there is no child; else setText of the first.
  virtual P<CXmlNode> setChildText(const String& text);
  virtual int32_t getColumn();
  virtual int32_t getLine();
  // The first child element of that name (case ignored), or null.
  virtual P<CXmlNode> getChild(const String& name);
  // The null string: every child; any other name: the child elements of
  // that name, case ignored.
  virtual P<IEnum> getChildren(const String& name);
  virtual P<CXmlNode> getFirstChild();
  virtual P<CXmlNode> addChild(int32_t type, const String& name);
  // The node's parent link stays as it is.
  virtual P<CXmlNode> appendChild(const P<CXmlNode>& node);
  // Over the node's own attribute array: CXmlProperty items.
  virtual P<IEnum> getAttributes();
  virtual String getAttribute(const String& name, const String& defaultValue);
  virtual int32_t getAttributeInt(const String& name, int32_t defaultValue);
  virtual int64_t getAttributeInt64(const String& name, int64_t defaultValue);
  virtual double getAttributeDouble(const String& name, double defaultValue);
  virtual bool getAttributeBool(const String& name, bool defaultValue);
  virtual P<CXmlNode> setAttribute(const String& name, const String& value);
  virtual P<CXmlNode> setAttributeInt(const String& name, int32_t value);
  // The shortest text that reads back as the same value.
  virtual P<CXmlNode> setAttributeDouble(const String& name, double value);
  virtual P<CXmlNode> setAttributeBool(const String& name, bool value);
  virtual void removeAttribute(const String& name);
  // A deep copy, attributes included; the copy has this node's parent.
  virtual P<CXmlNode> clone();

  // The attribute of that exact name; created (empty, at the end) when
  // missing and `create` is set, else null.
  P<CXmlProperty> findAttribute(const String& name, bool create);
  // Appends a TinyXML copy of this node and its subtree to the parent;
  // CError "unknown CxmlNode Type" for documents, declarations and unknown
  // markup.
  void toTinyXml(TiXmlNode& parent);

  int32_t getChildCount();
  // Borrowed: the caller takes its own reference.
  CXmlNode* getChildAt(int32_t index);

protected:
  // The document's own node part.
  CXmlNode();

  // Arena nodes are destroyed in place; their memory goes with the arena.
  void deleteThis() override;

private:
  friend class CXmlDocument;
  friend class CXmlNodePrinter;

  // A copy of a parsed tree whose text had that many bytes.
  CXmlNode(CXmlNode* parent, const TiXmlNode& node, size_t textLength);
  // A node placed in the arena, filled by copyFrom.
  CXmlNode(CXmlNode* parent, CXmlArena* arena);

  void copyFrom(const TiXmlNode& node);
  // The name, made from the parsed bytes on first use.
  const String& nameString();
  // The attribute array, made (with CXmlProperty items for the parsed
  // attributes) on first use.
  IArray& attributeArray();
  // Whether the parsed attributes answer a lookup by name while no
  // CXmlProperty is made for them (all their names shared): then `found`
  // holds a property for the value, when there is one.
  bool lookUpParsed(const String& name, std::optional<CXmlProperty>& found);
  void addChildRef(CXmlNode* node);
  void releaseContents();

  CXmlNode* parent = nullptr;
  // Counted: the arena holds this node, or the parsed bytes it reads.
  CXmlArena* arena = nullptr;
  bool inArena = false;
  int32_t type = XmlDocument;
  // Counted references; the array is in the arena until it grows.
  CXmlNode** childItems = nullptr;
  int32_t childCount = 0;
  int32_t childCapacity = 0;
  bool childrenOnHeap = false;
  int32_t rawAttributeCount = 0;
  const SXmlRawAttribute* rawAttributes = nullptr;
  P<IArray> attributes;
  const char* rawName = nullptr;
  int32_t rawNameLength = 0;
  // The arena's String of an element name many nodes share.
  const String* sharedName = nullptr;
  // Made on first use, or set by a change.
  std::optional<String> name;
  int32_t column = -1;
  int32_t line = -1;
};

} // namespace veko
