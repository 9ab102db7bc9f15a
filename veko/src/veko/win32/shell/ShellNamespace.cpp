/*
 * Provides a shell namespace on top of a POSIX file system. An item ID list is resolved item by
 * item, from the desktop or from a bound folder, into a node with a kind and a path, and
 * attributes, names, types, icons and children are all worked out from that node. The way back
 * runs through strings of item data, which buildList packs into a list in shell memory. Lists
 * carry names and no file handles, so the file system is asked anew and an entry may vanish
 * between two calls. Lists returned through an out parameter belong to the caller.
 */
#include "veko/win32/shell/ShellNamespace.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileType.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/Trash.h"
#include "veko/win32/files/XdgFolders.h"
#include "veko/win32/fs/CVolumeManager.h"
#include "veko/win32/icons/IconURIs.h"
#include "veko/win32/icons/SystemImageList.h"

namespace veko::win32 {

HRESULT hresultFromWin32(uint32_t code) {
  if (code == 0) return S_OK;
  // A larger code would spill into the upper 16 bits, which mark the failure and its origin. Code
  // 2 becomes 0x80070002.
  if (code > 0xFFFF) return E_FAIL;
  return static_cast<HRESULT>(0x80070000u | code);
}

namespace {

// The first data byte of an item says how the rest is read. childNode() accepts a tag only under
// the fitting parent, and since "shellid" URIs carry these bytes, a changed value makes existing
// URIs unreadable.
constexpr uint8_t TagRoot = 0x1F;
constexpr uint8_t TagVolume = 0x2F;
constexpr uint8_t TagEntry = 0x31;
constexpr uint8_t TagTrashEntry = 0x34;

// The second and last data byte of a TagRoot item, choosing one of the fixed folders of the
// desktop.
constexpr uint8_t RootHome = 0x48;
constexpr uint8_t RootComputer = 0x50;
constexpr uint8_t RootNetwork = 0x58;
constexpr uint8_t RootTrash = 0x60;

// Reported when a list resolves but names something that is no folder, so that it cannot be bound.
constexpr uint32_t ErrorDirectory = 267;

// The parsing names of the virtual folders: the class ids Windows gives
// them, so that names saved there are understood here.
constexpr std::string_view ComputerParsingName = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
constexpr std::string_view NetworkParsingName = "::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}";
constexpr std::string_view TrashParsingName = "::{645FF040-5081-101B-9F08-00AA002F954E}";

// The kind decides which items may follow in a list and whether a node has a path at all; the
// switches below list the kinds one by one, so a new kind has to be added to them.
enum class NodeKind { Desktop, Home, Computer, Network, Trash, Volume, Entry, TrashEntry };

// What an absolute list names: its kind, its file-system path (empty for
// the virtual folders) and the text of its own item.
struct SNode {
  NodeKind kind = NodeKind::Desktop;
  std::string path;
  std::string name;

  // The desktop and the home folder do not count as virtual, because both stand for a real folder
  // and carry its path.
  bool isVirtual() const {
    return kind == NodeKind::Computer || kind == NodeKind::Network || kind == NodeKind::Trash;
  }
};

// Call this directly after the failed system call, since a later call may overwrite errno.
HRESULT lastError() { return hresultFromWin32(errorFromErrno(errno)); }

std::string desktopPath() {
  std::string folder = getXdgUserFolder("DESKTOP");
  // Without a configured desktop folder the home folder serves as the desktop, so the desktop node
  // has a path to list and to join names to.
  return folder.empty() ? getHomeFolder() : folder;
}

std::string trashFilesPath() { return getHomeTrashFolder() + "/files"; }

std::string joinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // The check avoids a double separator below the root: "/" and "a" give "/a", "/data" and "a"
  // give "/data/a".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

SNode desktopNode() { return SNode{NodeKind::Desktop, desktopPath(), std::string()}; }

// One path component: no separator, no dot entries, no NUL.
bool isValidName(std::string_view name) {
  // Names from lists and typed text are joined to a parent path, and one such as ".." or "a/b"
  // would name something other than a direct child.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// An absolute path without empty, "." or ".." components.
bool isValidAbsolutePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  if (path == "/") return true;
  if (path.back() == '/') return false;
  size_t start = 1;
  // For "/a//b" start is 1 and then 3, where the component is empty and the path is refused. The
  // loop also runs with start equal to the size, so that an empty last component counts as one.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (!isValidName(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

std::string itemText(const SHITEMID* item) {
  const uint8_t* data = getItemData(item);
  size_t size = getItemDataSize(item);
  // The text is what follows the tag byte. An item with a tag alone yields an empty text, which
  // the name and path checks refuse.
  return size > 1 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : std::string();
}

// No tag has the value 0, so an item without data matches none of them.
uint8_t itemTag(const SHITEMID* item) { return getItemDataSize(item) ? getItemData(item)[0] : 0; }

// The node of `item` inside `parent`; false when it cannot be a child there.
bool childNode(const SNode& parent, const SHITEMID* item, SNode& child) {
  uint8_t tag = itemTag(item);
  std::string text = itemText(item);
  // Only the form of the item is judged here, not whether the entry exists. A list for a deleted
  // file therefore still resolves, and the failure shows up later when the path is examined.
  switch (parent.kind) {
    case NodeKind::Desktop:
      // Exactly two data bytes, the tag and the folder's id. A root item of another length falls
      // through to the entry check, which refuses its tag.
      if (tag == TagRoot && getItemDataSize(item) == 2) {
        switch (getItemData(item)[1]) {
          case RootHome: child = SNode{NodeKind::Home, getHomeFolder(), std::string()}; return true;
          case RootComputer: child = SNode{NodeKind::Computer, std::string(), std::string()}; return true;
          case RootNetwork: child = SNode{NodeKind::Network, std::string(), std::string()}; return true;
          case RootTrash: child = SNode{NodeKind::Trash, std::string(), std::string()}; return true;
          default: return false;
        }
      }
      if (tag != TagEntry || !isValidName(text)) return false;
      child = SNode{NodeKind::Entry, joinPath(parent.path, text), text};
      return true;
    case NodeKind::Computer:
      if (tag != TagVolume || !isValidAbsolutePath(text)) return false;
      // A volume item holds the whole mount point and not one component, so its text is the path
      // as it stands and is not joined to the parent.
      child = SNode{NodeKind::Volume, text, text};
      return true;
    case NodeKind::Trash:
      if (tag != TagTrashEntry || !isValidName(text)) return false;
      child = SNode{NodeKind::TrashEntry, joinPath(trashFilesPath(), text), text};
      return true;
    case NodeKind::Network:
      return false;
    case NodeKind::Home:
    case NodeKind::Volume:
    case NodeKind::Entry:
    // Plain files are not refused as parents here; the binding functions test the folder they bind
    // with isFolderNode().
    case NodeKind::TrashEntry:
      if (tag != TagEntry || !isValidName(text)) return false;
      child = SNode{NodeKind::Entry, joinPath(parent.path, text), text};
      return true;
  }
  return false;
}

bool resolveNode(const SNode& base, const ITEMIDLIST* list, SNode& node) {
  // An empty or null list names the base itself. When the walk fails, node is left at the last
  // item that resolved, so callers must not use it after false.
  node = base;
  if (!list) return true;
  for (const SHITEMID* item = &list->mkid; getItemSize(item) != 0; item = skipItem(item)) {
    // A size below the size field itself cannot be walked.
    if (getItemSize(item) < 2) return false;
    // A separate node is needed because childNode() reads the parent while it fills the child.
    SNode child;
    if (!childNode(node, item, child)) return false;
    node = std::move(child);
  }
  return true;
}

// The counterpart of itemTag() and itemText(): one tag byte, then the text without a terminator.
std::string itemData(uint8_t tag, std::string_view text) {
  std::string data(1, static_cast<char>(tag));
  data += text;
  return data;
}

// The braces make a string of these two characters; with parentheses the first value would be
// taken as a repeat count.
std::string rootItemData(uint8_t which) { return std::string{static_cast<char>(TagRoot), static_cast<char>(which)}; }

// A list of the given item data, in shell memory; null when an item does
// not fit its 16-bit size or memory runs out.
ITEMIDLIST* buildList(const std::vector<std::string>& items) {
  std::string bytes;
  for (const std::string& data : items) {
    // Checked before the cast below, which would otherwise cut the size down to 16 bits.
    if (data.size() > MaxItemDataSize) return nullptr;
    // A tag with the text "abc" is 4 data bytes, so the size is 6 and the item starts with the
    // bytes 06 00.
    uint16_t size = static_cast<uint16_t>(data.size() + 2);
    bytes += static_cast<char>(size & 0xFF);
    bytes += static_cast<char>(size >> 8);
    bytes += data;
  }
  // The terminator is added by the allocation. With no items at all the result is the empty list,
  // which names the desktop.
  return allocateItemIDList(bytes.data(), bytes.size());
}

bool isFolderNode(const SNode& node) {
  // These are folders by definition: the virtual ones have no path to examine, and the desktop
  // stays one even when its folder on disk is missing.
  if (node.kind == NodeKind::Desktop || node.isVirtual()) return true;
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder and can be bound.
  return ::stat(node.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The original name of a trashed entry, from its ".trashinfo" record.
std::string originalTrashName(const std::string& name) {
  std::ifstream in(getHomeTrashFolder() + "/info/" + name + ".trashinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Path=", 0) != 0) continue;
    // The five characters of "Path=" are cut off before decoding: "Path=/data/a%20b.txt" gives
    // "/data/a b.txt" and, after the last separator, "a b.txt".
    std::string original = CURI::percentDecode(String::fromUTF8(line.substr(5))).toStdString();
    while (original.size() > 1 && original.back() == '/') original.pop_back();
    size_t slash = original.rfind('/');
    std::string base = slash == std::string::npos ? original : original.substr(slash + 1);
    if (!base.empty()) return base;
  }
  // With no record, or none with a usable path, the name under which the entry lies in the trash
  // has to do.
  return name;
}

HRESULT nodeAttributes(const SNode& node, uint32_t& attributes) {
  // The attributes that hold are gathered here and cut down to the caller's mask at the end. On an
  // error the mask is left as it came in.
  uint32_t found = 0;
  switch (node.kind) {
    case NodeKind::Desktop:
      found = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
      break;
    case NodeKind::Computer:
    case NodeKind::Network:
      found = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
      break;
    case NodeKind::Trash:
      // Not a place to save files in: no file-system ancestor.
      found = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
      break;
    case NodeKind::Home:
    case NodeKind::Volume:
    case NodeKind::Entry:
    case NodeKind::TrashEntry: {
      struct stat info;
      // lstat looks at the link itself; stat would report its target and the link could not be
      // recognised.
      if (::lstat(node.path.c_str(), &info) != 0) return lastError();
      if (S_ISLNK(info.st_mode)) {
        found |= SFGAO_LINK;
        // A dangling link stays a file.
        struct stat target;
        // From here on the data is the target's, so a link to a folder gets both the link and the
        // folder attributes, and the write bits are the target's too.
        if (::stat(node.path.c_str(), &target) == 0) info = target;
      }
      found |= SFGAO_FILESYSTEM;
      if (S_ISDIR(info.st_mode)) found |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
      // Read-only means that nobody has a write bit: mode 0444 counts, 0644 does not. Whether the
      // current user may write is not asked.
      if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) found |= SFGAO_READONLY;
      // A trashed entry is judged by its original name, the one that is displayed, as its name in
      // the trash may differ.
      std::string shown = node.kind == NodeKind::TrashEntry ? originalTrashName(node.name) : node.name;
      // Home and volumes are left out: the one has no name of its own here and the other has its
      // mount point as its name.
      if ((node.kind == NodeKind::Entry || node.kind == NodeKind::TrashEntry) && shown[0] == '.') {
        found |= SFGAO_HIDDEN;
      }
      break;
    }
  }
  attributes &= found;
  return S_OK;
}

// A parsing name is meant to be read back by parseInNode(), a display name is meant for people and
// may be localized. The in-folder flag makes a difference only for entries and trashed entries.
String nodeDisplayName(const SNode& node, uint32_t flags) {
  bool parsing = (flags & SHGDN_FORPARSING) != 0;
  bool inFolder = (flags & SHGDN_INFOLDER) != 0;
  switch (node.kind) {
    case NodeKind::Desktop:
      return parsing ? String::fromUTF8(node.path) : localize("veko.win32.shell.desktop", "Desktop");
    case NodeKind::Home:
      return parsing ? String::fromUTF8(node.path) : localize("veko.win32.shell.home", "Home");
    case NodeKind::Computer:
      return parsing ? String::fromUTF8(ComputerParsingName) : localize("veko.win32.shell.computer", "Computer");
    case NodeKind::Network:
      return parsing ? String::fromUTF8(NetworkParsingName) : localize("veko.win32.shell.network", "Network");
    case NodeKind::Trash:
      return parsing ? String::fromUTF8(TrashParsingName) : localize("veko.win32.shell.trash", "Trash");
    case NodeKind::Volume:
      return String::fromUTF8(node.path);
    case NodeKind::Entry:
      // For an entry "a" in "/data", parsing alone gives "/data/a"; parsing within the folder, or
      // plain display, gives "a".
      return String::fromUTF8(parsing && !inFolder ? node.path : node.name);
    case NodeKind::TrashEntry:
      // For parsing, the name stored in the trash is needed, because the original name need not
      // lead to a file there.
      if (parsing) return String::fromUTF8(inFolder ? node.name : node.path);
      return String::fromUTF8(originalTrashName(node.name));
  }
  return String();
}

// The names in a folder, sorted (readdir's order is the file system's
// business); false when the folder cannot be read.
bool readFolderNames(const std::string& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return false;
  while (dirent* entry = ::readdir(folder)) {
    // The view points into readdir's own entry, which the next call may overwrite, so the name is
    // copied into the vector right away.
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(folder);
  // The order is by byte value, so "B" comes before "a".
  std::sort(names.begin(), names.end());
  return true;
}

// The mount points that "Computer" lists: the volumes that are folders, each
// once, in the mount table's order; the root always.
std::vector<std::string> volumeMountPoints() {
  std::vector<std::string> points;
  for (const String& name : CVolumeManager().getVolumeNames()) {
    std::string point = name.toStdString();
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    // Trailing separators are gone by now, so "/mnt/disk/" and "/mnt/disk" count as the same
    // volume. Names that are no plain absolute path are dropped, since childNode() would refuse
    // them.
    if (!isValidAbsolutePath(point) || std::find(points.begin(), points.end(), point) != points.end()) continue;
    struct stat info;
    if (::stat(point.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) points.push_back(point);
  }
  // The root has to be present because parseAbsolutePath() falls back to it for paths that no
  // other volume holds.
  if (std::find(points.begin(), points.end(), "/") == points.end()) points.insert(points.begin(), "/");
  return points;
}

// Every child of a node as item data, unfiltered. The desktop gives its
// fixed items around the desktop folder's entries, "Computer" and "Network"
// last: callers that want them first sort them there themselves.
HRESULT childItems(const SNode& node, std::vector<std::string>& items) {
  std::vector<std::string> names;
  switch (node.kind) {
    case NodeKind::Desktop:
      items.push_back(rootItemData(RootHome));
      items.push_back(rootItemData(RootTrash));
      // The result is ignored on purpose of the fixed items: when the desktop folder cannot be
      // read, they are still listed.
      readFolderNames(node.path, names);
      for (const std::string& name : names) items.push_back(itemData(TagEntry, name));
      items.push_back(rootItemData(RootNetwork));
      items.push_back(rootItemData(RootComputer));
      return S_OK;
    case NodeKind::Computer:
      for (const std::string& point : volumeMountPoints()) items.push_back(itemData(TagVolume, point));
      return S_OK;
    case NodeKind::Network:
      return S_OK;
    case NodeKind::Trash:
      // A trash that was never used has no folder yet: it is empty.
      readFolderNames(trashFilesPath(), names);
      for (const std::string& name : names) items.push_back(itemData(TagTrashEntry, name));
      return S_OK;
    case NodeKind::Home:
    case NodeKind::Volume:
    case NodeKind::Entry:
    case NodeKind::TrashEntry:
      // Unlike for the desktop and the trash, an unreadable folder is an error here, and errno
      // still holds the reason from opendir.
      if (!readFolderNames(node.path, names)) return lastError();
      for (const std::string& name : names) items.push_back(itemData(TagEntry, name));
      return S_OK;
  }
  return S_OK;
}

// The items from a node down to an existing entry at a relative path.
HRESULT parseRelative(const SNode& node, std::string_view relative, std::vector<std::string>& items) {
  std::string path = node.path;
  size_t start = 0;
  // Items are added while the text is read, so on failure the vector holds a partial result that
  // the caller has to discard.
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view name = relative.substr(start, end - start);
    start = end + 1;
    // Doubled separators and "." add nothing: "a//./b" gives the items "a" and "b". A ".." is
    // refused by the next check.
    if (name.empty() || name == ".") continue;
    if (!isValidName(name)) return E_INVALIDARG;
    path = joinPath(path, name);
    items.push_back(itemData(TagEntry, name));
  }
  struct stat info;
  // One check of the full path is enough, since it fails when a folder on the way is missing. With
  // lstat a dangling link still counts as existing. An empty relative text checks the node itself.
  if (::lstat(path.c_str(), &info) != 0) return lastError();
  return S_OK;
}

// An absolute path below "Computer": the deepest volume holding it, then
// one item per component.
HRESULT parseAbsolutePath(std::string_view text, std::vector<std::string>& items) {
  // The path is normalised as text, without following links: "/a/../b/" becomes "/b/" and then,
  // below, "/b". parseRelative() would refuse the "..".
  std::string path = std::filesystem::path(std::string(text)).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!isValidAbsolutePath(path)) return E_INVALIDARG;
  std::string best = "/";
  for (const std::string& point : volumeMountPoints()) {
    // The added separator keeps a volume "/mnt/disk" from claiming "/mnt/disk2/a".
    bool holds = point == "/" || path == point || path.rfind(point + "/", 0) == 0;
    // The longest match wins, so a volume mounted inside another one takes the paths below it.
    if (holds && point.size() > best.size()) best = point;
  }
  items.push_back(itemData(TagVolume, best));
  // For "/mnt/disk/a/b" on the volume "/mnt/disk" the rest is "/a/b", and the next line drops its
  // separator. For the root volume the one separator is skipped here.
  std::string_view rest = std::string_view(path).substr(best == "/" ? 1 : best.size());
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return parseRelative(SNode{NodeKind::Volume, best, best}, rest, items);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which a plain char above
           // 0x7F can be, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

HRESULT parseInNode(const SNode& node, const std::string& text, std::vector<std::string>& items) {
  if (text.empty()) return E_INVALIDARG;
  // What a text may look like depends on the folder: class ids are understood on the desktop
  // alone, absolute paths on the desktop and in "Computer", and relative paths wherever real
  // entries can lie.
  switch (node.kind) {
    case NodeKind::Desktop:
      if (equalsIgnoreCase(text, ComputerParsingName)) items.push_back(rootItemData(RootComputer));
      else if (equalsIgnoreCase(text, NetworkParsingName)) items.push_back(rootItemData(RootNetwork));
      else if (equalsIgnoreCase(text, TrashParsingName)) items.push_back(rootItemData(RootTrash));
      else if (text.front() == '/') {
        // Volumes are children of "Computer", so its item has to come before those that
        // parseAbsolutePath() adds.
        items.push_back(rootItemData(RootComputer));
        return parseAbsolutePath(text, items);
      } else {
        // Any other text is a path relative to the desktop folder, and its first item is a direct
        // child of the desktop.
        return parseRelative(node, text, items);
      }
      return S_OK;
    case NodeKind::Computer:
      return text.front() == '/' ? parseAbsolutePath(text, items) : E_INVALIDARG;
    case NodeKind::Network:
      return hresultFromWin32(ErrorFileNotFound);
    case NodeKind::Trash: {
      size_t slash = text.find('/');
      // The first component is an entry of the trash with its own tag, the rest are ordinary
      // entries: "a/b/c" gives the trashed "a" and then "b" and "c". Without a separator, slash is
      // npos and substr takes the whole text.
      std::string name = text.substr(0, slash);
      if (!isValidName(name)) return E_INVALIDARG;
      items.push_back(itemData(TagTrashEntry, name));
      SNode entry{NodeKind::TrashEntry, joinPath(trashFilesPath(), name), name};
      // This call also checks that the trashed entry exists, even when nothing follows its name.
      return parseRelative(entry, slash == std::string::npos ? std::string_view() : std::string_view(text).substr(slash + 1), items);
    }
    case NodeKind::Home:
    case NodeKind::Volume:
    case NodeKind::Entry:
    case NodeKind::TrashEntry:
      return text.front() == '/' ? E_INVALIDARG : parseRelative(node, text, items);
  }
  return E_INVALIDARG;
}

HRESULT parseToList(const SNode& node, const String& name, ITEMIDLIST** list) {
  *list = nullptr;
  std::vector<std::string> items;
  HRESULT result = parseInNode(node, name.toStdString(), items);
  // Items added before the failure are dropped here with the vector, and the caller's list stays
  // null.
  if (failed(result)) return result;
  *list = buildList(items);
  return *list ? S_OK : E_OUTOFMEMORY;
}

// Hands out a fixed set of children, one list per call. The set was gathered beforehand, so
// changes in the folder during the walk do not show, and the caller owns the lists it gets.
class CItemEnum : public CObject, public virtual IEnumIDList {
public:
  explicit CItemEnum(std::vector<std::string> children) : items(std::move(children)) {}

  HRESULT next(ITEMIDLIST** item) override {
    *item = nullptr;
    // The end is reported as S_FALSE, which is no failure code, so callers have to compare with
    // S_OK.
    if (index >= items.size()) return S_FALSE;
    *item = buildList({items[index++]});
    return *item ? S_OK : E_OUTOFMEMORY;
  }

private:
  std::vector<std::string> items;
  size_t index = 0;
};

// A symbolic link seen as a shell link. It keeps the path of the link and looks up the target when
// asked, so a link changed in the meantime gives its new target.
class CSymbolicLink : public CObject, public virtual IShellLink {
public:
  explicit CSymbolicLink(std::string linkPath) : path(std::move(linkPath)) {}

  HRESULT getIDList(ITEMIDLIST** list) override {
    *list = nullptr;
    // realpath follows a whole chain of links and fails when the last target does not exist. It
    // allocates the result with malloc, so it is copied and released with free.
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return lastError();
    std::string resolved = target;
    std::free(target);
    // The target is parsed from the desktop, so the caller gets an absolute list that starts with
    // "Computer" and the volume.
    return parseShellDisplayName(String::fromUTF8(resolved), list);
  }

private:
  std::string path;
};

// A bound folder: a node fixed at construction against which child lists are resolved. Those lists
// may hold several items, and an empty one means the folder itself. Binding creates a new object,
// so this one never changes its place.
class CNamespaceFolder : public CObject, public virtual IShellFolder {
public:
  explicit CNamespaceFolder(SNode folderNode) : node(std::move(folderNode)) {}

  HRESULT enumObjects(uint32_t flags, P<IEnumIDList>& children) override {
    children = nullptr;
    std::vector<std::string> all;
    HRESULT result = childItems(node, all);
    // An unreadable folder is reported before an enumerator exists, so the caller sees an error
    // and not an empty folder.
    if (failed(result)) return result;
    std::vector<std::string> wanted;
    for (std::string& data : all) {
      if (accepts(data, flags)) wanted.push_back(std::move(data));
    }
    children = makeP<CItemEnum>(std::move(wanted));
    return S_OK;
  }

  HRESULT getAttributesOf(const ITEMIDLIST* child, uint32_t& attributes) override {
    SNode item;
    if (!resolveNode(node, child, item)) return E_INVALIDARG;
    // The caller's mask goes straight through and comes back holding the attributes that apply.
    return nodeAttributes(item, attributes);
  }

  HRESULT getDisplayNameOf(const ITEMIDLIST* child, uint32_t flags, String& name) override {
    SNode item;
    if (!resolveNode(node, child, item)) return E_INVALIDARG;
    name = nodeDisplayName(item, flags);
    return S_OK;
  }

  HRESULT parseDisplayName(const String& name, ITEMIDLIST** list) override { return parseToList(node, name, list); }

  HRESULT bindToObject(const ITEMIDLIST* list, ShellInterfaceId iid, P<IBase>& object) override {
    object = nullptr;
    if (iid != ShellInterfaceId::ShellFolder) return E_NOINTERFACE;
    SNode item;
    if (!resolveNode(node, list, item)) return E_INVALIDARG;
    // Resolving checks names alone, so the binding asks the file system whether there is a folder.
    if (!isFolderNode(item)) return hresultFromWin32(ErrorDirectory);
    object = P<IBase>(makeP<CNamespaceFolder>(std::move(item)));
    return S_OK;
  }

  HRESULT getUIObjectOf(const ITEMIDLIST* child, ShellInterfaceId iid, P<IBase>& object) override {
    object = nullptr;
    if (iid != ShellInterfaceId::ShellLink) return E_NOINTERFACE;
    SNode item;
    if (!resolveNode(node, child, item)) return E_INVALIDARG;
    struct stat info;
    // lstat is used so that a dangling link still gives its link object; the failure then comes
    // from getIDList().
    if (item.path.empty() || item.isVirtual() || ::lstat(item.path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return E_NOINTERFACE;
    }
    object = P<IBase>(makeP<CSymbolicLink>(item.path));
    return S_OK;
  }

  HRESULT queryInterface(ShellInterfaceId iid, P<IBase>& object) override {
    object = nullptr;
    if (iid != ShellInterfaceId::ShellFolder) return E_NOINTERFACE;
    object = P<IBase>(static_cast<IShellFolder*>(this));
    return S_OK;
  }

private:
  bool accepts(const std::string& data, uint32_t flags) const {
    bool wantFolders = (flags & SHCONTF_FOLDERS) != 0;
    bool wantFiles = (flags & SHCONTF_NONFOLDERS) != 0;
    // The data goes through the same list and resolve steps that a later query will use, so a
    // child that could not be resolved again is never enumerated.
    ITEMIDLIST* list = buildList({data});
    if (!list) return false;
    SNode item;
    bool known = resolveNode(node, list, item);
    // Released before the result is looked at, so that the early returns below cannot leak it.
    freeShellMemory(list);
    if (!known) return false;
    uint32_t attributes = SFGAO_FOLDER | SFGAO_HIDDEN;
    // An entry that vanished since the folder was read is left out.
    if (failed(nodeAttributes(item, attributes))) return false;
    // A hidden folder needs both flags, the one for hidden items here and the one for folders
    // below.
    if ((attributes & SFGAO_HIDDEN) && !(flags & SHCONTF_INCLUDEHIDDEN)) return false;
    return (attributes & SFGAO_FOLDER) ? wantFolders : wantFiles;
  }

  SNode node;
};

// Absolute lists start at the desktop, so a list taken from a deeper folder has to be joined to
// that folder's list first.
bool resolveAbsolute(const ITEMIDLIST* list, SNode& node) { return resolveNode(desktopNode(), list, node); }

bool isTrashFolderPath(const std::string& path) {
  // Both sides are resolved through their links before they are compared, so a trash folder
  // reached by another path is still recognised. A path that does not exist is no trash folder.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  std::string resolved = real;
  std::free(real);
  char* home = ::realpath(getHomeTrashFolder().c_str(), nullptr);
  // The home trash may not exist yet; home is then null, and free accepts that.
  bool isHome = home && resolved == home;
  std::free(home);
  if (isHome) return true;
  // "<mount point>/.Trash-<uid>", where files of other volumes go.
  size_t slash = resolved.rfind('/');
  if (slash == std::string::npos) return false;
  // For user id 1000 the folder "/mnt/disk/.Trash-1000" passes this test, and "/mnt/disk" must
  // then be a listed volume. The same name deeper inside a volume does not count.
  if (resolved.substr(slash + 1) != ".Trash-" + std::to_string(::getuid())) return false;
  // With the separator at index 0 the part before it would be empty, so the root is put in by
  // hand.
  std::string parent = slash == 0 ? std::string("/") : resolved.substr(0, slash);
  std::vector<std::string> points = volumeMountPoints();
  return std::find(points.begin(), points.end(), parent) != points.end();
}

String fileTypeName(const std::string& path) {
  P<IURI> uri = getPathes()->nativePathToURI(String::fromUTF8(path));
  try {
    // The text is chosen in three steps: the registered type's name, then one built from the
    // extension, then the plain word for a file. An empty type name counts as none.
    if (P<IFileType> type = getFileTypesManager()->getFileTypeOfURI(*uri)) {
      String name = type->getDisplayName();
      if (!name.isEmpty()) return name;
    }
  } catch (const CException&) {
    // No description known: the generic text below.
  }
  if (uri->hasExtension() && !uri->getExtension().isEmpty()) {
    // In the default text an extension "xyz" gives "XYZ File".
    return localize("veko.win32.shell.fileOfType", "%EXT% File").replace(u"%EXT%", uri->getExtension().toUpperCase().wideData());
  }
  return localize("veko.win32.shell.file", "File");
}

P<IURI> fileTypeIcon(const std::string& path) {
  P<IURI> uri = getPathes()->nativePathToURI(String::fromUTF8(path));
  try {
    if (P<IFileType> type = getFileTypesManager()->getFileTypeOfURI(*uri)) {
      // A type without an icon of its own falls through to the unknown file's icon, so this
      // function does not answer null for it.
      if (P<IURI> icon = type->getIconURI()) return icon;
    }
  } catch (const CException&) {
    // No type known: the unknown file's icon.
  }
  return makeSystemIconURI(SystemIconUnknown);
}

} // namespace

HRESULT getDesktopFolder(P<IShellFolder>& desktop) {
  // The desktop folder's path is fixed in the new object, so a bound desktop keeps the path it was
  // made with.
  desktop = makeP<CNamespaceFolder>(desktopNode());
  return S_OK;
}

HRESULT getSpecialFolderLocation(int32_t csidl, ITEMIDLIST** list) {
  *list = nullptr;
  std::vector<std::string> items;
  switch (csidl) {
    // No items are added: the empty list is the desktop.
    case CSIDL_DESKTOP: break;
    case CSIDL_DRIVES: items.push_back(rootItemData(RootComputer)); break;
    case CSIDL_NETWORK: items.push_back(rootItemData(RootNetwork)); break;
    case CSIDL_BITBUCKET: items.push_back(rootItemData(RootTrash)); break;
    case CSIDL_PROFILE: items.push_back(rootItemData(RootHome)); break;
    // This is the folder on disk and not the root of the namespace. Its list leads through
    // "Computer" and a volume, and parsing fails when the folder does not exist.
    case CSIDL_DESKTOPDIRECTORY: return parseShellDisplayName(String::fromUTF8(desktopPath()), list);
    default: return E_INVALIDARG;
  }
  *list = buildList(items);
  return *list ? S_OK : E_OUTOFMEMORY;
}

HRESULT parseShellDisplayName(const String& name, ITEMIDLIST** list) { return parseToList(desktopNode(), name, list); }

HRESULT bindToParentFolder(const ITEMIDLIST* list, P<IShellFolder>& parent, const SHITEMID** last) {
  parent = nullptr;
  if (last) *last = nullptr;
  const SHITEMID* lastItem = getLastItem(list);
  // The desktop, as an empty list, has no parent and is refused here together with a null list.
  if (!lastItem) return E_INVALIDARG;
  // The bytes before the last item are the parent's items: with items of 4 and 8 bytes the last
  // starts at offset 4, so the parent list gets the first 4 bytes. A one-item list leaves 0 bytes,
  // which is the desktop.
  size_t parentLength = static_cast<size_t>(reinterpret_cast<const uint8_t*>(lastItem) - reinterpret_cast<const uint8_t*>(list));
  ITEMIDLIST* parentList = allocateItemIDList(list, parentLength);
  if (!parentList) return E_OUTOFMEMORY;
  SNode node;
  bool known = resolveAbsolute(parentList, node);
  freeShellMemory(parentList);
  if (!known) return E_INVALIDARG;
  if (!isFolderNode(node)) return hresultFromWin32(ErrorDirectory);
  parent = makeP<CNamespaceFolder>(std::move(node));
  // The pointer leads into the caller's own list, so it is valid only as long as that list and
  // must not be freed by itself.
  if (last) *last = lastItem;
  return S_OK;
}

bool getPathFromIDList(const ITEMIDLIST* list, String& path) {
  SNode node;
  // True says that the list has a path, not that something exists there. On false, path keeps its
  // old value.
  if (!list || !resolveAbsolute(list, node) || node.isVirtual() || node.path.empty()) return false;
  path = String::fromUTF8(node.path);
  return true;
}

bool isRecycleBinItem(const ITEMIDLIST* list) {
  SNode node;
  if (!list || !resolveAbsolute(list, node)) return false;
  if (node.kind == NodeKind::Trash) return true;
  // An ordinary entry can be a trash folder too, when it was reached through its path. The desktop
  // is left out before its path is examined.
  return !node.isVirtual() && node.kind != NodeKind::Desktop && isTrashFolderPath(node.path);
}

String getItemTypeName(const ITEMIDLIST* list) {
  SNode node;
  if (!list || !resolveAbsolute(list, node)) return String();
  switch (node.kind) {
    case NodeKind::Desktop:
    case NodeKind::Home:
    case NodeKind::Computer:
    case NodeKind::Network:
    case NodeKind::Trash:
      return localize("veko.win32.shell.systemFolder", "System Folder");
    case NodeKind::Volume:
      return localize("veko.win32.shell.localDisk", "Local Disk");
    case NodeKind::Entry:
    case NodeKind::TrashEntry:
      // The folder test comes first, so that a folder named like "a.txt" is not described by its
      // extension.
      if (isFolderNode(node)) return localize("veko.win32.shell.fileFolder", "File folder");
      return fileTypeName(node.path);
  }
  return String();
}

P<IURI> getItemIconURI(const ITEMIDLIST* list, bool open) {
  SNode node;
  if (!list || !resolveAbsolute(list, node)) return nullptr;
  switch (node.kind) {
    case NodeKind::Desktop: return makeSystemIconURI(SystemIconDesktop);
    case NodeKind::Home: return makeSystemIconURI(getSystemIconIndex(String::fromLiteral(u"user-home")));
    case NodeKind::Computer: return makeSystemIconURI(SystemIconComputer);
    case NodeKind::Network: return makeSystemIconURI(SystemIconNetwork);
    case NodeKind::Trash: {
      std::vector<std::string> names;
      readFolderNames(trashFilesPath(), names);
      // A trash folder that is missing or cannot be read leaves names empty and shows the empty
      // icon.
      if (names.empty()) return makeSystemIconURI(SystemIconTrash);
      return makeSystemIconURI(getSystemIconIndex(String::fromLiteral(u"user-trash-full")));
    }
    case NodeKind::Volume: return makeSystemIconURI(SystemIconDrive);
    case NodeKind::Entry:
    case NodeKind::TrashEntry:
      // The open state matters for ordinary folders alone; the other kinds have one icon for both.
      if (isFolderNode(node)) return makeSystemIconURI(open ? SystemIconFolderOpen : SystemIconFolder);
      return fileTypeIcon(node.path);
  }
  return nullptr;
}

bool getDesktopInformation(String& name, uint32_t& attributes) {
  SNode node = desktopNode();
  name = nodeDisplayName(node, SHGDN_NORMAL);
  // On entry attributes is the mask of the wanted bits, as in nodeAttributes(); the desktop's are
  // fixed and need no file access.
  return !failed(nodeAttributes(node, attributes));
}

} // namespace veko::win32
