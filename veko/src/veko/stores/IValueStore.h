#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"

namespace veko {

class IInStream;
class IOutStream;
class IMemoryBlock;

// Access flags of a store, and the flags of getChild (where write also asks
// for a missing child to be created).
constexpr int32_t ValueStoreRead = 1;
constexpr int32_t ValueStoreWrite = 2;

// A tree of stores holding named, typed values (case-sensitive names) and
// named child stores: the one way every subsystem reads and writes its
// settings. Kept in XML files, JSON files or registry keys. A found
// argument may be null; when given, a store that reports presence sets it.
// File-backed stores save through writeFileAtomically (files/AtomicFile.h),
// so a failed save never destroys the old file.
class IValueStore : public virtual IBase {
public:
  // Replaces the content by the stream's.
  virtual void load(const P<IInStream>& in) = 0;
  // Writes the whole content to the stream.
  virtual void store(const P<IOutStream>& out) = 0;
  virtual int32_t getAccess() = 0;

  virtual void setString(const String& name, const String& value) = 0;
  virtual void setInt(const String& name, int32_t value) = 0;
  virtual void setInt64(const String& name, int64_t value) = 0;
  virtual void setBool(const String& name, bool value) = 0;
  virtual void setDouble(const String& name, double value) = 0;
  virtual void storeBinary(const String& name, const P<IMemoryBlock>& block) = 0;
  virtual void storeBinary(const String& name, const void* bytes, int32_t size) = 0;

  virtual String getString(const String& name, const String& defaultValue = String(), bool* found = nullptr) = 0;
  virtual int32_t getInt(const String& name, int32_t defaultValue = 0, bool* found = nullptr) = 0;
  virtual int64_t getInt64(const String& name, int64_t defaultValue = 0, bool* found = nullptr) = 0;
  virtual bool getBool(const String& name, bool defaultValue = false, bool* found = nullptr) = 0;
  virtual double getDouble(const String& name, double defaultValue = 0.0, bool* found = nullptr) = 0;
  virtual P<IMemoryBlock> loadBinary(const String& name, const P<IMemoryBlock>& defaultValue = nullptr,
                                     bool* found = nullptr) = 0;

  // Null when the child is missing and the flags do not ask to create it;
  // the flags become the access flags of the child store.
  virtual P<IValueStore> getChild(const String& name, int32_t flags) = 0;
  virtual bool hasValue(const String& name) = 0;
  virtual bool hasChild(const String& name) = 0;
  // Enumerators of IString items.
  virtual P<IEnum> getValueNames() = 0;
  virtual P<IEnum> getChildNames() = 0;
  virtual void removeValue(const String& name) = 0;
  // Removes the child with all it holds.
  virtual void removeChild(const String& name) = 0;

  // Makes changes durable.
  virtual void save() = 0;
  // Reads the store's file again.
  virtual void reload() = 0;
  // Copies values and children into the target.
  virtual void assignTo(const P<IValueStore>& target) = 0;
};

} // namespace veko
