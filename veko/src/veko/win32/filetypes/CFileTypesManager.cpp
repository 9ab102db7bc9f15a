/*
 * Answers file type queries from an IShellAssociations source and keeps the results. enumFileTypes
 * walks the registered extensions once, adds a group for each perceived type that has members, and
 * replays the stored list on later calls. getFileType and getFileTypeOfURI look up single types
 * and share one cache, keyed by lower-case extension or lower-case native path. These three take
 * the same recursive lock, so a callback may call back in on its own thread.
 */
#include "veko/win32/filetypes/CFileTypesManager.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/system/IIconFactory.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/filetypes/CFileType.h"
#include "veko/win32/filetypes/CMimeAssociations.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IFileTypesManager> getFileTypesManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IFileTypesManager>(&key, &win32::createFileTypesManagerSingleton);
}

namespace win32 {

namespace {

struct SGroup {
  int32_t perceivedType;
  const char* key;
  const char* englishDefault;
};

// The table's order is the order in which groups are reported, after all single types.
const SGroup Groups[] = {
    {PerceivedTypeImage, "veko.CFileTypesManager.ImageFiles", "Image Files"},
    {PerceivedTypeAudio, "veko.CFileTypesManager.AudioFiles", "Audio Files"},
    {PerceivedTypeVideo, "veko.CFileTypesManager.VideoFiles", "Video Files"},
    {PerceivedTypeText, "veko.CFileTypesManager.TextFiles", "Text Files"},
    {PerceivedTypeCompressed, "veko.CFileTypesManager.CompressedFiles", "Compressed Files"},
    {PerceivedTypeSystem, "veko.CFileTypesManager.SystemFiles", "System Files"},
};

String standardIconPath(int32_t id) { return getIconFactory()->getStandardIconURI(id)->getPath(); }

// Drops every quote in the text, not just an enclosing pair.
String withoutQuotes(const String& text) { return text.replace(u"\"", u"").replace(u"'", u""); }

} // namespace

CFileTypesManager::CFileTypesManager() : CFileTypesManager(P<IShellAssociations>(new CMimeAssociations(), adoptRef).get()) {}

CFileTypesManager::CFileTypesManager(IShellAssociations* s) : shell(s) {}

CFileTypesManager::~CFileTypesManager() = default;

// The callback may be null; the call then only loads the list.
bool CFileTypesManager::enumFileTypes(IFileTypeCallback* callback, void* userData) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!loaded) return enumerate(callback, userData);
  // A copy, so that a callback that calls back in cannot change the walk.
  std::vector<P<IFileType>> replay = types;
  for (const P<IFileType>& type : replay) {
    if (callback && !callback->onFileType(type.get(), userData)) return false;
  }
  return true;
}

// Collects into locals and stores them at the very end. If the callback stops the walk at a single
// type, nothing is kept and the next enumFileTypes starts afresh.
bool CFileTypesManager::enumerate(IFileTypeCallback* callback, void* userData) {
  std::vector<P<IFileType>> all;
  std::map<int32_t, std::vector<size_t>> index;
  bool perceived = shell->hasPerceivedTypes();
  for (const String& name : shell->getClassNames()) {
    if (name.getLength() < 2) continue;
    // The first longer name without a leading dot ends the walk, so getClassNames must give the
    // extensions ahead of other classes.
    if (!name.startsWith(String::fromLiteral("."))) break;
    SShellFileInfo info;
    // The result is not checked: an extension is listed even when its query fails.
    shell->getFileInfo(name, false, info);
    P<CFileType> type = makeP<CFileType>(info);
    type->addExtension(name);
    int32_t perceivedType = 0;
    if (perceived && shell->getPerceivedType(name, perceivedType)) {
      type->setPerceivedType(perceivedType);
      // The size before push_back is the position this type is about to get. Positions stay valid
      // because entries are only appended.
      index[perceivedType].push_back(all.size());
    }
    all.push_back(type);
    if (callback && !callback->onFileType(type.get(), userData)) return false;
  }
  for (const SGroup& g : Groups) {
    P<CFileType> group = buildGroup(g.perceivedType, g.key, g.englishDefault, all, index);
    if (!group) continue;
    all.push_back(group);
    // A group's answer does not stop the remaining groups.
    if (callback) callback->onFileType(group.get(), userData);
  }
  types = std::move(all);
  perceivedIndex = std::move(index);
  loaded = true;
  return true;
}

// Merges the extensions of all members of one perceived type into a group; null when there are
// none. The group's icon index starts at -1 and is replaced until it is positive: members with -1,
// 0, 7 and 9 leave it at 7.
P<CFileType> CFileTypesManager::buildGroup(int32_t perceivedType, const char* key, const char* englishDefault,
                                           const std::vector<P<IFileType>>& all,
                                           const std::map<int32_t, std::vector<size_t>>& index) {
  auto members = index.find(perceivedType);
  if (members == index.end()) return nullptr;
  P<CFileType> group = makeP<CFileType>();
  group->setDescription(localize(key, englishDefault));
  group->setPerceivedType(perceivedType);
  group->setGroup(true);
  bool any = false;
  for (size_t position : members->second) {
    // The cast holds because enumerate puts only CFileType objects into the list.
    CFileType* member = checkedCastTo<CFileType>(all[position].get());
    // The first member with a positive index sets the group's for good.
    if (group->getSystemIconIndex() <= 0) group->setSystemIconIndex(member->getSystemIconIndex());
    P<IConstEnum> extensions = member->getExtensions();
    while (extensions->hasMore()) {
      group->addExtension(nextAsString(*extensions));
      any = true;
    }
  }
  return any ? group : nullptr;
}

// Only the document name is required; a missing program or application name leaves that field
// empty. The icon is tried in order: the fixed one for ".exe", the association's default icon, the
// system icon for the file pattern, then a standard icon. Null results are not cached, so the next
// call asks the shell again.
P<IFileType> CFileTypesManager::getFileType(const String& extension) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  String key = extension.toLowerCase();
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;

  String displayName;
  if (!shell->queryString(AssocString::FriendlyDocName, ASSOCF_INIT_DEFAULTTOSTAR, extension, displayName)) {
    return nullptr;
  }
  P<IURI> applicationURI;
  String executable;
  if (shell->queryString(AssocString::Executable, 0, extension, executable)) {
    try {
      applicationURI = getPathes()->nativePathToURI(executable);
    } catch (const CException&) {
      // No program then, as when the query fails.
      applicationURI = nullptr;
    }
  }
  String applicationName;
  if (!shell->queryString(AssocString::FriendlyAppName, 0, extension, applicationName)) {
    applicationName = String::fromLiteral("");
  }

  String iconText;
  // getFileTypeOfURI handles ".exe" files by path, so this branch serves callers that pass the
  // bare extension.
  if (extension.equalsIgnoreCase(String::fromLiteral(".exe"))) {
    iconText = standardIconPath(2);
  } else if (shell->queryString(AssocString::DefaultIcon, ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_INIT_DEFAULTTOSTAR,
                                extension, iconText)) {
    iconText = withoutQuotes(iconText);
  } else {
    // ".abc" is asked for as "*.abc"; a key that already begins with "*" stays as it is.
    String pattern = key.startsWith(String::fromLiteral("*")) ? key : String::fromLiteral("*") + key;
    SShellFileInfo info;
    // Index 0 is not accepted here and leads to the standard icon below. A type made in this
    // branch takes its display name from the shell's file info, not from displayName.
    if (shell->getFileInfo(pattern, false, info) && info.iconIndex > 0) {
      P<CFileType> type = makeP<CFileType>(info);
      type->addExtension(extension);
      type->setApplicationName(applicationName);
      type->setApplicationURI(applicationURI.get());
      cache[key] = type;
      return type;
    }
    iconText = standardIconPath(1);
  }
  if (iconText.isEmpty()) return nullptr;

  // The default constructor leaves the system icon index at -1, so getIconURI returns the URI set
  // below.
  P<CFileType> type = makeP<CFileType>();
  type->addExtension(extension);
  type->setDescription(displayName);
  type->setApplicationName(applicationName);
  type->setApplicationURI(applicationURI.get());
  P<IURI> iconFile = getPathes()->nativePathToURI(iconText);
  // Only the path of the file URI is kept; the new scheme marks it as an icon resource.
  P<IURI> icon = CURI::create(String::fromLiteral("winresicon"), iconFile->getPath(), String());
  type->setIconURI(icon.get());
  cache[key] = type;
  return type;
}

P<IFileType> CFileTypesManager::getFileTypeOfURI(const IURI& uri) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  String extension = uri.getExtension().toLowerCase();
  bool folder = uri.isFolder();
  // getFileType locks again, which works because the mutex is recursive.
  if (!folder && !extension.equals(".exe") && !extension.equals(".lnk")) return getFileType(extension);
  // Folders and programs each have a type of their own, by path.
  String path = getPathes()->uriToNativePath(uri, false);
  String key = path.toLowerCase();
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;
  SShellFileInfo info;
  if (!shell->getFileInfo(path, folder, info)) return nullptr;
  P<CFileType> type = makeP<CFileType>(info);
  if (!extension.isEmpty()) type->addExtension(extension);
  // An empty path is not cached, since its key would be the one getFileType uses for an empty
  // extension.
  if (!key.isEmpty()) cache[key] = type;
  return type;
}

P<CFileTypesManager>& createCFileTypesManager(P<CFileTypesManager>& out) { return createObject(out); }

P<IFileTypesManager>& createFileTypesManagerSingleton(P<IFileTypesManager>& out) {
  return createSingletonFrom(out, &createCFileTypesManager);
}

} // namespace win32
} // namespace veko
