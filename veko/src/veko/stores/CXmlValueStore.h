#pragma once

#include <cstdint>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/stores/IValueStore.h"
#include "veko/text/String.h"

class TiXmlDocument;
class TiXmlElement;

namespace veko {

class IURI;

// A value store in an XML file: values are the attributes of the store's
// element (as text), child stores its child elements; the root element is
// the file's first element ("valuestore" for a new file). Every change is
// written to the file at once, atomically, as the UTF-8 mark and the
// element printed with tabs and "\n". A file that does not parse opens as
// an empty store and is kept aside as name + ".bad". Access flags are kept
// and reported only. No lock: a tree of stores is used by one thread.
class CXmlValueStore : public CObject, public virtual IValueStore {
public:
  CXmlValueStore(IURI& uri, int32_t access);
  ~CXmlValueStore() override;

  // Names in the document: a name that cannot start an XML name gets
  // "__L__" in front, every character not allowed in an XML name becomes
  // "__<decimal code>__" (a space "__32__"), and an underscore that would
  // begin such a sequence becomes "__95__", so every name reads back
  // exactly. The empty name is stored as "__L__".
  static String escapeKey(const String& name);
  static String unescapeKey(const String& key);

  void load(const P<IInStream>& in) override;
  void store(const P<IOutStream>& out) override;
  int32_t getAccess() override;
  void setString(const String& name, const String& value) override;
  void setInt(const String& name, int32_t value) override;
  void setInt64(const String& name, int64_t value) override;
  void setBool(const String& name, bool value) override;
  // The shortest text that reads back as the same double.
  void setDouble(const String& name, double value) override;
  void storeBinary(const String& name, const P<IMemoryBlock>& block) override;
  void storeBinary(const String& name, const void* bytes, int32_t size) override;
  String getString(const String& name, const String& defaultValue, bool* found) override;
  int32_t getInt(const String& name, int32_t defaultValue, bool* found) override;
  int64_t getInt64(const String& name, int64_t defaultValue, bool* found) override;
  bool getBool(const String& name, bool defaultValue, bool* found) override;
  double getDouble(const String& name, double defaultValue, bool* found) override;
  P<IMemoryBlock> loadBinary(const String& name, const P<IMemoryBlock>& defaultValue, bool* found) override;
  P<IValueStore> getChild(const String& name, int32_t flags) override;
  bool hasValue(const String& name) override;
  bool hasChild(const String& name) override;
  P<IEnum> getValueNames() override;
  P<IEnum> getChildNames() override;
  void removeValue(const String& name) override;
  void removeChild(const String& name) override;
  void save() override;
  // Reads the file again; when it does not parse, the old content stays,
  // the file is kept aside and the CParseError thrown.
  void reload() override;
  void assignTo(const P<IValueStore>& target) override;

  // The store's element as printed into the file (without the mark).
  std::string toXmlText();

private:
  CXmlValueStore(CXmlValueStore* parent, TiXmlElement* element, int32_t access);

  // Child stores made before a reload of their root refuse to work on the
  // replaced document instead of losing their changes quietly.
  void checkCurrent();
  // The key a value or child of that name is kept under: its escaped form,
  // or a key of the file that reads as the name although we would write it
  // otherwise ("__32__sp" for " sp"), so that every name listed can be read.
  std::string attributeKey(const String& name);
  TiXmlElement* findChild(const String& name);
  void changed();
  void setModified();
  void reloadDocument(bool atCreation);
  std::unique_ptr<TiXmlDocument> loadDocument();

  std::shared_ptr<TiXmlDocument> document;
  TiXmlElement* element = nullptr;
  P<CXmlValueStore> parent;
  P<IURI> uri;
  bool modified = false;
  int32_t access;
};

} // namespace veko
