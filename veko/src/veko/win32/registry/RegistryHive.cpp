/*
 * Holds a registry base key as a tree of named keys and values, and stores each such tree as one
 * XML file in the user's configuration folder. read returns a parsed tree, shared through a cache
 * that is checked against the file's version; change takes a lock file, parses the file afresh,
 * runs the caller's edit and replaces the whole file. Readers take no lock: they rely on that
 * replacement being a rename, so they see a complete old or new file. Trees from read are shared
 * between callers and must not be modified.
 */
#include "veko/win32/registry/RegistryHive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/files/AtomicFile.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/XdgFolders.h"
#include "veko/xml/XmlInput.h"
#include "veko/xml/XmlNesting.h"

namespace veko::win32 {

// ---- key tree ----

RegistryKeyNode::RegistryKeyNode(const String& n) : name(n.isNull() ? String::fromLiteral(u"") : n) {}

// Names match without regard to case, so Software and SOFTWARE are one key. The node stays owned
// by its parent, and the pointer ends with it.
RegistryKeyNode* RegistryKeyNode::findChild(const String& childName) const {
  for (const auto& child : children)
    if (child->name.equalsIgnoreCase(childName)) return child.get();
  return nullptr;
}

RegistryKeyNode& RegistryKeyNode::obtainChild(const String& childName) {
  if (RegistryKeyNode* existing = findChild(childName)) return *existing;
  // Inserting before the first greater name keeps the children sorted without regard to case: b
  // goes between A and C. An existing child is returned above with the spelling it was created
  // with.
  auto at = std::find_if(children.begin(), children.end(),
                         [&](const auto& child) { return child->name.compareIgnoreCase(childName) > 0; });
  return **children.insert(at, std::make_unique<RegistryKeyNode>(childName));
}

bool RegistryKeyNode::removeChild(const String& childName) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if ((*it)->name.equalsIgnoreCase(childName)) {
      // Frees the child with its whole subtree, so pointers into it must no longer be used.
      children.erase(it);
      return true;
    }
  }
  return false;
}

// The result points into the value list; do not hold it across setValue or removeValue.
const RegistryValue* RegistryKeyNode::findValue(const String& valueName) const {
  for (const RegistryValue& value : values)
    if (value.name.equalsIgnoreCase(valueName)) return &value;
  return nullptr;
}

void RegistryKeyNode::setValue(const String& valueName, uint32_t type, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The cast is sound because this method is not const, so the list behind the pointer may be
  // changed.
  RegistryValue* target = const_cast<RegistryValue*>(findValue(valueName));
  if (!target) {
    // New values go to the end, so values keep the order of their creation, unlike the sorted
    // subkeys. Replacing a value keeps its place and the spelling of its name.
    values.push_back(RegistryValue{valueName.isNull() ? String::fromLiteral(u"") : valueName, type, {}});
    target = &values.back();
  }
  target->type = type;
  target->data.assign(bytes, bytes + size);
}

bool RegistryKeyNode::removeValue(const String& valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it->name.equalsIgnoreCase(valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// ---- the XML file ----

namespace {

struct TypeName {
  uint32_t type;
  const char* name;
};

const TypeName typeNames[] = {
    {RegNone, "REG_NONE"},   {RegSz, "REG_SZ"},       {RegExpandSz, "REG_EXPAND_SZ"},
    {RegBinary, "REG_BINARY"}, {RegDword, "REG_DWORD"}, {RegDwordBigEndian, "REG_DWORD_BIG_ENDIAN"},
    {RegLink, "REG_LINK"},   {RegMultiSz, "REG_MULTI_SZ"}, {RegQword, "REG_QWORD"},
};

// A type without a name is written as its decimal number, which parseType reads back, so unusual
// types survive a save.
std::string typeText(uint32_t type) {
  for (const TypeName& t : typeNames)
    if (t.type == type) return t.name;
  return std::to_string(type);
}

bool parseUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
  // 20 digits are enough for the largest 64-bit number, 18446744073709551615.
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so the value cannot wrap. With max 4294967295 and value
    // 429496729, digit 5 passes (4294967290 / 10 = 429496729) and digit 6 fails, since the limit
    // drops to 429496728. max must be at least 9, or the subtraction would wrap.
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

bool parseType(const std::string& text, uint32_t& out) {
  for (const TypeName& t : typeNames) {
    if (text == t.name) {
      out = t.type;
      return true;
    }
  }
  uint64_t number = 0;
  if (!parseUnsigned(text, UINT32_MAX, number)) return false;
  out = static_cast<uint32_t>(number);
  return true;
}

// No terminator is added; callers that need one append two zero bytes.
std::vector<uint8_t> utf16Bytes(const String& text) {
  String wide = text.toUTF16();
  const uint8_t* data = wide->getData();
  return std::vector<uint8_t>(data, data + wide->getByteLength());
}

// Texts are kept readable in the file where the bytes read back exactly:
// one terminating zero, no other zero unit, valid UTF-16.
bool stringAsText(const std::vector<uint8_t>& data, std::string& out) {
  if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0) return false;
  // Leaves out the last unit, the terminator already checked. A zero unit before it means the
  // value must be written as hex.
  for (size_t i = 0; i + 2 < data.size(); i += 2)
    if (data[i] == 0 && data[i + 1] == 0) return false;
  String text = String::fromUTF16(data.data(), static_cast<int32_t>(data.size() - 2));
  out = text.toStdString();
  // Converting back and comparing catches what UTF-8 cannot carry, such as an unpaired surrogate;
  // such a value is written as hex too.
  std::vector<uint8_t> back = utf16Bytes(String::fromUTF8(out));
  back.push_back(0);
  back.push_back(0);
  return back == data;
}

uint64_t littleEndian(const std::vector<uint8_t>& data) {
  uint64_t value = 0;
  // Runs from the last byte to the first: 02 01 00 00 gives 258. More than 8 bytes would push the
  // high ones out, and formatValue passes 4 or 8.
  for (size_t i = data.size(); i-- > 0;) value = value << 8 | data[i];
  return value;
}

// The reverse of littleEndian; size must not exceed 8, as a shift by 64 bits is undefined.
std::vector<uint8_t> littleEndianBytes(uint64_t value, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

std::string hexText(const std::vector<uint8_t>& data) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseHex(const std::string& text, std::vector<uint8_t>& out) {
  // Empty text passes and gives no bytes, which is how an empty value is read back.
  if (text.size() % 2 != 0) return false;
  out.clear();
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = hexDigitValue(text[i]), low = hexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

// Writes either "text" or "hex", never both. Text is used just where parseValue restores the same
// bytes from it, so a REG_DWORD of 3 bytes, for example, goes out as hex.
void formatValue(const RegistryValue& value, TiXmlElement& element) {
  element.SetAttribute("name", value.name.toStdString());
  element.SetAttribute("type", typeText(value.type));
  std::string text;
  bool readable = false;
  if (value.type == RegSz || value.type == RegExpandSz) {
    readable = stringAsText(value.data, text);
  } else if ((value.type == RegDword && value.data.size() == 4) || (value.type == RegQword && value.data.size() == 8)) {
    text = std::to_string(littleEndian(value.data));
    readable = true;
  }
  if (readable) element.SetAttribute("text", text);
  else element.SetAttribute("hex", hexText(value.data));
}

bool parseValue(const TiXmlElement& element, RegistryKeyNode& key) {
  const std::string* name = element.Attribute(std::string("name"));
  const std::string* type = element.Attribute(std::string("type"));
  const std::string* text = element.Attribute(std::string("text"));
  const std::string* hex = element.Attribute(std::string("hex"));
  uint32_t typeNumber = 0;
  // The last test demands exactly one of text and hex: both present or both missing makes the
  // value invalid, and with it the whole file.
  if (!name || !type || !parseType(*type, typeNumber) || (text != nullptr) == (hex != nullptr)) return false;
  std::vector<uint8_t> data;
  if (hex) {
    if (!parseHex(*hex, data)) return false;
  } else if (typeNumber == RegSz || typeNumber == RegExpandSz) {
    data = utf16Bytes(String::fromUTF8(*text));
    data.push_back(0);
    data.push_back(0);
  } else if (typeNumber == RegDword || typeNumber == RegQword) {
    size_t size = typeNumber == RegDword ? 4 : 8;
    uint64_t number = 0;
    if (!parseUnsigned(*text, size == 4 ? UINT32_MAX : UINT64_MAX, number)) return false;
    data = littleEndianBytes(number, size);
  } else {
    // Text is defined for strings and the two little-endian integers; the other types must come as
    // hex.
    return false;
  }
  key.setValue(String::fromUTF8(*name), typeNumber, data.data(), data.size());
  return true;
}

void formatKey(const RegistryKeyNode& key, TiXmlElement& element) {
  for (const RegistryValue& value : key.getValues()) {
    auto* child = new TiXmlElement("value");
    // LinkEndChild hands the new element to its parent, which deletes it later; hence no delete
    // here. The same goes for the subkeys below.
    element.LinkEndChild(child);
    formatValue(value, *child);
  }
  for (const auto& subkey : key.getChildren()) {
    auto* child = new TiXmlElement("key");
    element.LinkEndChild(child);
    child->SetAttribute("name", subkey->getName().toStdString());
    formatKey(*subkey, *child);
  }
}

// One bad element makes the whole parse fail, so a damaged file is never taken in part. The
// recursion follows the nesting of the file, whose depth parseHive checks beforehand.
bool parseKey(const TiXmlElement& element, RegistryKeyNode& key) {
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (child->ValueStr() == "value") {
      if (!parseValue(*child, key)) return false;
    } else if (child->ValueStr() == "key") {
      const std::string* name = child->Attribute(std::string("name"));
      // obtainChild merges keys whose names differ in case alone and restores the sort order,
      // whatever the order in the file.
      if (!name || !parseKey(*child, key.obtainChild(String::fromUTF8(*name)))) return false;
    } else {
      return false;
    }
  }
  return true;
}

// ---- files ----

// Makes the missing levels of a folder private to the user (mode 0700).
void makeHiveFolders(const std::string& folder) {
  // The search starts at 1 to pass over the leading slash. /a/b makes /a, then /a/b, where no
  // slash is left and the loop ends. A level that exists, perhaps just made by another process, is
  // fine.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string level = folder.substr(0, slash);
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) throwErrno(String());
    if (slash == std::string::npos) break;
  }
}

// The hive file's version: every save replaces it by a rename.
struct SHiveVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  bool operator==(const SHiveVersion&) const = default;
};

// Times are joined into nanoseconds: 5 s and 7 ns give 5000000007. An inode number can be used
// again after a rename has freed it, so size and times are compared as well.
SHiveVersion versionOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec};
}

// The parsed hives by path: a getter parses a file again only when it changed.
struct SHiveCache {
  std::mutex guard;
  std::map<std::string, std::pair<SHiveVersion, std::shared_ptr<RegistryKeyNode>>> hives;
};
SHiveCache& hiveCache() {
  // Never deleted, so it can still be used while static objects are destroyed at exit.
  static auto* cache = new SHiveCache();
  return *cache;
}
// A few hive files per environment; a test that changes the environment
// often would otherwise grow the cache without end.
constexpr size_t MaxCachedHives = 16;

// Reads the open file to its end and closes it.
void readAndClose(int fd, std::string& out) {
  out.clear();
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      errno = error;
      throwErrno(String());
    }
    if (got == 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
}

// False when the file does not exist.
bool readHiveFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file alone is a normal answer; other failures throw, so that change cannot mistake
    // an unreadable hive for an empty one and overwrite it.
    if (errno == ENOENT) return false;
    throwErrno(String());
  }
  readAndClose(fd, out);
  return true;
}

// Holds an exclusive lock for the life of the object. It needs a file of its own: a save replaces
// the hive file by a rename, and a lock on that would stay with the old file. Each object opens
// the file anew, so threads of one process exclude each other as well.
class FileLock {
public:
  explicit FileLock(const std::string& path) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throwErrno(String());
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      errno = error;
      throwErrno(String());
    }
  }
  // Closing releases the lock. The lock file itself stays, since removing it would let two holders
  // lock different files of one name.
  ~FileLock() { ::close(fd); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int fd = -1;
};

} // namespace

std::string formatHive(const RegistryKeyNode& root) {
  TiXmlElement element("registry");
  formatKey(root, element);
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  element.Accept(&printer);
  // The printer is given the element alone, so the XML declaration is put in front by hand.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + printer.Str();
}

// Gives null for text that is not a well-formed hive, and leaves it to the caller what that means.
std::unique_ptr<RegistryKeyNode> parseHive(const std::string& hive) {
  std::string text = toValidXmlBytes(hive);
  // Comes before the parser and parseKey, whose recursion deep nesting could otherwise drive out
  // of stack. It looks at the same converted text that is parsed next.
  if (findExcessiveXmlNesting(text) != 0) return nullptr;
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* element = document.RootElement();
  if (document.Error() || !element || element->ValueStr() != "registry") return nullptr;
  auto root = std::make_unique<RegistryKeyNode>();
  if (!parseKey(*element, *root)) return nullptr;
  return root;
}

RegistryHive::RegistryHive(const String& baseKeyName) : fileName(baseKeyName.toStdString()) {}

std::string RegistryHive::getFolder() {
  return getXdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/brindlex/registry";
}

std::string RegistryHive::filePath() const { return getFolder() + "/" + fileName + ".xml"; }

std::shared_ptr<RegistryKeyNode> RegistryHive::read() const {
  std::string path = filePath();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A hive that was never written reads as an empty one; no file is created and nothing is
    // cached.
    if (errno == ENOENT) return std::make_shared<RegistryKeyNode>();
    throwErrno(String());
  }
  struct stat info;
  // Asks the open descriptor, not the path, so version and text belong to the same file even when
  // a save renames a new one into place meanwhile.
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    throwErrno(String());
  }
  SHiveVersion version = versionOf(info);
  SHiveCache& cache = hiveCache();
  {
    // The guard is not held while parsing, so two threads may parse the same file at once; the
    // later result replaces the other, and both trees stay valid for their holders.
    std::lock_guard<std::mutex> lock(cache.guard);
    auto it = cache.hives.find(path);
    if (it != cache.hives.end() && it->second.first == version) {
      ::close(fd);
      return it->second.second;
    }
  }
  std::string text;
  readAndClose(fd, text);
  std::shared_ptr<RegistryKeyNode> root = parseHive(text);
  // A damaged file reads as empty and is left where it is; change is what sets it aside.
  if (!root) root = std::make_shared<RegistryKeyNode>();
  std::lock_guard<std::mutex> lock(cache.guard);
  // Dropping the entries does not free trees still in use, since each caller shares ownership of
  // its own.
  if (cache.hives.size() >= MaxCachedHives) cache.hives.clear();
  cache.hives[path] = {version, root};
  return root;
}

// Runs one edit as a read, change and save under the lock. The edit returns whether to save; false
// or an exception leaves the hive's content as it was. It must not call change on the same hive,
// which would wait forever for the lock held here.
void RegistryHive::change(const std::function<bool(RegistryKeyNode& root)>& edit) const {
  std::string folder = getFolder();
  // Comes before the lock, because the lock file lies in this folder.
  makeHiveFolders(folder);
  std::string path = filePath();
  FileLock lock(folder + "/" + fileName + ".lock");

  std::string text;
  // Read after the lock is taken, so that a change saved by another process just before is not
  // lost. The cache is passed by because the edit alters the tree, and cached trees are shared
  // with readers.
  bool exists = readHiveFile(path, text);
  std::unique_ptr<RegistryKeyNode> root = exists ? parseHive(text) : nullptr;
  if (exists && !root) {
    // Kept aside for recovery by hand rather than overwritten.
    P<IURI> uri = getPathes()->nativePathToURI(String::fromUTF8(path));
    keepDamagedFile(*uri);
  }
  if (!root) root = std::make_unique<RegistryKeyNode>();
  if (!edit(*root)) return;

  // The registry holds credentials: a new hive is readable by the user
  // alone. The atomic write makes it, so no empty hive is ever left.
  std::string output = formatHive(*root);
  // The file's new version no longer matches the cached one, so the next read parses it again.
  writeFileAtomically(String::fromUTF8(path), output.data(), output.size(), 0600);
}

} // namespace veko::win32
