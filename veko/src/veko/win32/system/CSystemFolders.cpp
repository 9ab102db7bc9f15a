#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/system/UserFolder.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/uri/URIText.h"
#include "veko/win32/RuntimeFolder.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"
#include "veko/win32/files/ShellOpen.h"
#include "veko/win32/files/XdgFolders.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/ShellNamespace.h"
#include "veko/win32/system/CSystem.h"

namespace veko::win32 {

namespace {

using uritext::Text;

constexpr int32_t UniqueNameAttempts = 10000;

// Shell folder ids (CSIDL) that have a counterpart here.
enum : int32_t {
  CsidlDesktop = 0,
  CsidlPrograms = 2,
  CsidlPersonal = 5,
  CsidlStartup = 7,
  CsidlMyMusic = 13,
  CsidlMyVideo = 14,
  CsidlDesktopDirectory = 16,
  CsidlDrives = 17,
  CsidlNetwork = 18,
  CsidlFonts = 20,
  CsidlTemplates = 21,
  CsidlAppData = 26,
  CsidlLocalAppData = 28,
  CsidlInternetCache = 32,
  CsidlWindows = 36,
  CsidlMyPictures = 39,
  CsidlProfile = 40,
  CsidlCommonDocuments = 46,
  CsidlCommonMusic = 53,
  CsidlCommonPictures = 54,
  CsidlCommonVideo = 55,
};

// The folder of each user-folder kind, by its value.
const int32_t userFolderCsidl[] = {
    CsidlPersonal,       CsidlMyMusic,     CsidlMyVideo,     CsidlMyPictures, CsidlPersonal, CsidlStartup,
    CsidlCommonPictures, CsidlCommonVideo, CsidlCommonMusic, CsidlProfile,    CsidlNetwork,  CsidlDrives,
};

bool isKnownKind(UserFolder kind) { return kind >= 0 && kind < static_cast<int32_t>(std::size(userFolderCsidl)); }

std::string orHome(const std::string& folder) { return folder.empty() ? getHomeFolder() : folder; }

// The stand-ins of the shell's folders: XDG user and base folders. The
// desktop and the documents fall back to the home folder, as xdg-user-dir
// does; the common (all users') folders are the XDG public-share folder,
// which is what Windows' "Public" folder is here. Empty: none.
std::string specialFolderPath(int32_t csidl) {
  switch (csidl) {
    case CsidlDesktop:
    case CsidlDesktopDirectory:
      return orHome(getXdgUserFolder("DESKTOP"));
    case CsidlPrograms:
      return getXdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/applications";
    case CsidlPersonal:
      return orHome(getXdgUserFolder("DOCUMENTS"));
    case CsidlStartup:
      return getXdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/autostart";
    case CsidlMyMusic:
      return getXdgUserFolder("MUSIC");
    case CsidlMyVideo:
      return getXdgUserFolder("VIDEOS");
    case CsidlMyPictures:
      return getXdgUserFolder("PICTURES");
    case CsidlTemplates:
      return getXdgUserFolder("TEMPLATES");
    case CsidlFonts:
      return getXdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/fonts";
    case CsidlAppData:
      return getXdgBaseFolder("XDG_CONFIG_HOME", ".config");
    case CsidlLocalAppData:
      return getXdgBaseFolder("XDG_DATA_HOME", ".local/share");
    case CsidlInternetCache:
      return getXdgBaseFolder("XDG_CACHE_HOME", ".cache");
    case CsidlWindows:
      // What programs look for in the Windows folder (fonts, media, help)
      // lives in the shared data folder here.
      return "/usr/share";
    case CsidlProfile:
      return getHomeFolder();
    case CsidlCommonDocuments:
    case CsidlCommonMusic:
    case CsidlCommonPictures:
    case CsidlCommonVideo:
      return getXdgUserFolder("PUBLICSHARE");
    default:
      return std::string();
  }
}

// The shell's item ID list of a folder it knows itself; null otherwise.
P<CItemIDList> shellFolderLocation(int32_t csidl) {
  ITEMIDLIST* raw = nullptr;
  if (failed(getSpecialFolderLocation(csidl, &raw)) || !raw) return nullptr;
  return P<CItemIDList>(new CItemIDList(raw, false), adoptRef);
}

// The shell-namespace URI of a special folder: the item of its path, or
// the shell's own item.
P<IURI> specialFolderItem(int32_t csidl) {
  std::string path = specialFolderPath(csidl);
  P<CItemIDList> list;
  if (path.empty()) {
    list = shellFolderLocation(csidl);
  } else {
    ITEMIDLIST* raw = nullptr;
    if (!failed(parseShellDisplayName(String::fromUTF8(path), &raw)) && raw)
      list = P<CItemIDList>(new CItemIDList(raw, false), adoptRef);
  }
  return list ? itemIDListToShellURI(*list, true) : nullptr;
}

String eightHexDigits(uint32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", value);
  return String::fromLatin1(digits);
}

// The relative reference of one name, resolved against a folder URI. Built
// from components, so "#" or "?" in the name stay part of the path.
P<IURI> resolveName(const IURI& folder, const String& name) {
  P<IURI> relative = CURI::create(String(), name, String());
  return CURI::create(folder, *relative);
}

// One character of a name, cleaned: kept, or the replacement, or (for the
// null replacement) its UTF-8 bytes as %XX.
void appendCleaned(Text& out, char32_t c, bool invalid, const String& replacement) {
  if (!invalid) {
    out += c;
    return;
  }
  out += uritext::codePoints(replacement.isNull() ? CURI::percentEncodeChar(c) : replacement);
}

bool isInvalidNameChar(char32_t c, bool slashAllowed) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '\\': case '|': case '?': case '*':
      return true;
    case '/':
      return !slashAllowed;
    default:
      return false;
  }
}

Text trimBlanks(const Text& text) {
  size_t start = text.find_first_not_of(U' ');
  if (start == Text::npos) return Text();
  size_t end = text.find_last_not_of(U' ');
  return text.substr(start, end - start + 1);
}

// A "." or ".." segment would name the folder itself or its parent: its
// dots are cleaned as invalid characters are.
Text neutralizeDotSegment(const Text& segment, const String& replacement) {
  if (segment != U"." && segment != U"..") return segment;
  Text out;
  for (char32_t c : segment) appendCleaned(out, c, true, replacement);
  return out;
}

} // namespace

P<IURI> CSystem::getApplicationURI() { return applicationURI; }

P<IURI> CSystem::getAssociatedApplication(const IURI& file) {
  std::string program = findAssociatedProgram(uriToPath(file).toStdString());
  if (program.empty()) return nullptr;
  return nativePathToURI(String::fromUTF8(program));
}

P<IURI> CSystem::getLocalAppDataFolder() {
  // The known folder and CSIDL_LOCAL_APPDATA are one and the same here, and
  // no one writes the registry's Shell Folders values, so the first source
  // answers for all.
  return getSpecialFolderURI(CsidlLocalAppData);
}

P<IURI> CSystem::getDesktopFolder() { return getSpecialFolderURI(CsidlDesktopDirectory); }

P<IURI> CSystem::getCurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throwSystemError(errorFromErrno(errno), String(), nullptr);
    buffer.resize(buffer.size() * 2);
  }
  std::string path = buffer.data();
  if (path.back() != '/') path += '/';
  return nativePathToURI(String::fromUTF8(path));
}

P<IURI> CSystem::getUserFolder(UserFolder kind) {
  P<IURI> folder;
  if (isKnownKind(kind)) folder = getSpecialFolderURI(userFolderCsidl[kind]);
  if (!folder && kind != UserFolderDocuments && kind != UserFolderPersonal) folder = getSpecialFolderURI(CsidlPersonal);
  return folder;
}

P<IURI> CSystem::getUserFolderItem(UserFolder kind) {
  P<IURI> item;
  if (kind == UserFolderCommonMusic) {
    item = getSpecialFolderURI(CsidlCommonMusic);
  } else if (isKnownKind(kind) && kind != UserFolderNetwork && kind != UserFolderComputer) {
    item = specialFolderItem(userFolderCsidl[kind]);
  }
  if (!item && kind != UserFolderDocuments && kind != UserFolderPersonal) item = specialFolderItem(CsidlPersonal);
  return item;
}

P<IURI> CSystem::getWindowsFolder() { return getSpecialFolderURI(CsidlWindows); }

P<IURI> CSystem::getTempFolder() {
  // Not $TMPDIR itself: others may write there, and could take or swap the
  // names that we make (see getPrivateTempFolder).
  return nativePathToURI(String::fromUTF8(getPrivateTempFolder() + "/"));
}

P<IURI> CSystem::createTempFile(const String& prefix, const String& suffix) {
  P<IURI> uri = createUniqueFile(*getTempFolder(), prefix, suffix);
  std::lock_guard<std::mutex> guard(tempFilesLock);
  if (!tempFiles) tempFiles = CArray::create(10);
  tempFiles->add(uri.get());
  return uri;
}

void CSystem::deleteTempFiles() {
  P<IArray> files;
  {
    std::lock_guard<std::mutex> guard(tempFilesLock);
    files = tempFiles;
    tempFiles.reset();
  }
  if (!files) return;
  for (int32_t i = 0; i < files->getCount(); ++i) {
    IURI* uri = castTo<IURI>(files->getAt(i));
    if (uri && fileExists(*uri)) deleteFile(*uri);
  }
}

P<IURI> CSystem::createUniqueFile(const IURI& folder, const String& prefix, const String& suffix) {
  if (!folderExists(folder)) createFolder(folder, false);
  // The folder that every name resolves into (RFC 3986: a folder URI
  // without "/" at the end stands for its parent), converted once so that
  // each attempt costs one open.
  P<IURI> inside = resolveName(folder, String::fromLatin1("x"))->getParent();
  std::string folderPath = inside ? uriToNativePath(*inside, false).toStdString() : std::string();
  uint32_t code = 2;
  for (int32_t attempt = 0; attempt < UniqueNameAttempts && !folderPath.empty(); ++attempt) {
    // A name that nobody can guess, created only when new and never through
    // a symbolic link (createNewFile).
    String name = prefix + eightHexDigits(drawSecureRandom32()) + suffix;
    code = createNewFile(folderPath + name.toStdString());
    if (code == 0) return resolveName(folder, name);
  }
  throwSystemError(code,
                   localize("veko.CSystem.CreateUniqueFileFailed", "Error creating unique file name.") + " %ERRORDESC%",
                   nullptr);
}

P<IURI> CSystem::createTempFolder(const String& prefix, const String& suffix) {
  return createUniqueFolder(*getTempFolder(), prefix, suffix);
}

P<IURI> CSystem::createUniqueFolder(const IURI& folder, const String& prefix, const String& suffix) {
  for (int32_t attempt = 0; attempt < UniqueNameAttempts; ++attempt) {
    P<IURI> uri = resolveName(folder, prefix + eightHexDigits(drawSecureRandom32()) + suffix + "/");
    try {
      createFolders(*uri, true);
      return uri;
    } catch (const CException&) {
      // A taken name or any other failure: the next name is tried.
    }
  }
  throwSystemError(0,
                   localize("veko.CSystem.CreateUniqueFolderFailed", "Error creating unique folder name.") +
                       " %ERRORDESC%",
                   nullptr);
}

String CSystem::toValidFileName(const String& name, const String& replacement) {
  Text out;
  for (char32_t c : uritext::codePoints(name)) appendCleaned(out, c, isInvalidNameChar(c, false), replacement);
  // Separators are gone already; what is left to mend is a name that names
  // the folder itself or its parent.
  return uritext::toString(neutralizeDotSegment(trimBlanks(out), replacement));
}

String CSystem::toValidPath(const String& path, const String& replacement, bool keepDriveColon) {
  Text points = uritext::codePoints(path);
  size_t driveColon = !points.empty() && points[0] == '/' ? 2 : 1;
  Text out;
  for (size_t i = 0; i < points.size(); ++i) {
    char32_t c = points[i];
    bool invalid = isInvalidNameChar(c, true) && !(keepDriveColon && c == ':' && i == driveColon);
    appendCleaned(out, c, invalid, replacement);
  }
  out = trimBlanks(out);
  // A path built from outside names (tags, remote titles) must stay below
  // the folder it is joined to: no leading separator, no "." or ".."
  // segment.
  size_t start = out.find_first_not_of(U'/');
  out = start == Text::npos ? Text() : out.substr(start);
  Text result;
  size_t begin = 0;
  for (;;) {
    size_t slash = out.find(U'/', begin);
    result += neutralizeDotSegment(out.substr(begin, slash == Text::npos ? Text::npos : slash - begin), replacement);
    if (slash == Text::npos) break;
    result += U'/';
    begin = slash + 1;
  }
  return uritext::toString(result);
}

P<IURI> CSystem::getSpecialFolderURI(int32_t csidl) {
  std::string path = specialFolderPath(csidl);
  if (path.empty()) {
    // A folder of the shell's own (the computer, the network, the recycle
    // bin): its path where it has one, else its item.
    P<CItemIDList> list = shellFolderLocation(csidl);
    if (!list) return nullptr;
    String shellPath;
    if (!getPathFromIDList(list->get(), shellPath)) return itemIDListToShellURI(*list, true);
    path = shellPath.toStdString();
    if (path.empty()) return nullptr;
  }
  if (path.back() != '/') path += '/';
  return nativePathToURI(String::fromUTF8(path));
}

} // namespace veko::win32
