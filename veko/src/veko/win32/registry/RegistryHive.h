#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "veko/text/String.h"

namespace veko::win32 {

// Registry value types, numbered as Windows numbers them.
enum RegistryType : uint32_t {
  RegNone = 0,
  RegSz = 1,
  RegExpandSz = 2,
  RegBinary = 3,
  RegDword = 4,
  RegDwordBigEndian = 5,
  RegLink = 6,
  RegMultiSz = 7,
  RegQword = 11,
};

struct RegistryValue {
  String name;
  uint32_t type = RegNone;
  std::vector<uint8_t> data;
};

// One key of a hive: names compare without regard to case and keep the case
// they were created with, as registry names do. Values stay in the order
// they were first written, subkeys are sorted by name as the registry
// enumerates them.
class RegistryKeyNode {
public:
  explicit RegistryKeyNode(const String& name = String());

  const String& getName() const { return name; }
  const std::vector<RegistryValue>& getValues() const { return values; }
  const std::vector<std::unique_ptr<RegistryKeyNode>>& getChildren() const { return children; }

  RegistryKeyNode* findChild(const String& childName) const;
  // The child, created when missing.
  RegistryKeyNode& obtainChild(const String& childName);
  bool removeChild(const String& childName);

  const RegistryValue* findValue(const String& valueName) const;
  void setValue(const String& valueName, uint32_t type, const void* data, size_t size);
  bool removeValue(const String& valueName);

private:
  String name;
  std::vector<RegistryValue> values;
  std::vector<std::unique_ptr<RegistryKeyNode>> children;
};

// Stand-in for one base key of the Windows registry: the key tree lives in
// one XML file per base key in $XDG_CONFIG_HOME/brindlex/registry/ (else
// ~/.config/brindlex/registry/). Readers take the file as it is: every
// write replaces it whole by a rename, so a reader always sees one complete
// version. Writers take an flock on a lock file beside it, read the file
// again under that lock and write it back before releasing it, so changes
// of several processes (or threads) never overwrite each other.
class RegistryHive {
public:
  // Keys deeper than this cannot be created: the file must stay loadable
  // within the XML nesting limit.
  static constexpr size_t MaxKeyDepth = 240;

  explicit RegistryHive(const String& baseKeyName);

  // The current content; an empty tree when there is no file yet or when
  // the file is damaged. The tree is shared with later readers of the same
  // file version (the file is parsed again only when it changed): read it,
  // never change it.
  std::shared_ptr<RegistryKeyNode> read() const;
  // Runs `edit` on the current content under the lock and writes the tree
  // back when it answers true. Exceptions of `edit` leave the file as it was.
  void change(const std::function<bool(RegistryKeyNode& root)>& edit) const;

  // The folder of the hive files for the current environment.
  static std::string getFolder();

private:
  std::string filePath() const;

  std::string fileName;
};

// The text of the XML file for a tree, and the tree of a text (null when the
// text is no hive file).
std::string formatHive(const RegistryKeyNode& root);
std::unique_ptr<RegistryKeyNode> parseHive(const std::string& text);

} // namespace veko::win32
