#include "veko/win32/CPathes.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/uri/URIText.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::win32 {

using uritext::Text;
using uritext::codePoints;

const char16_t* const CPathes::LongPathPrefix = u"\\\\?\\";
const char16_t* const CPathes::LongUNCPrefix = u"\\\\?\\UNC\\";
const char16_t* const CPathes::InvalidFileNameChars = u"\"*/:<>?\\|";

namespace {

const Text LongPrefix = U"\\\\?\\";

String emptyText() { return String::emptyUTF8(); }

String str(const Text& t) { return uritext::toString(t); }

// What both path forms share: the empty URI and other schemes. True when
// the URI names a local file and its path is to be converted.
bool isLocalFile(const IURI& uri, bool otherSchemesAsText, String& result) {
  result = emptyText();
  if (uri.isEmpty()) return false;
  if (uri.hasScheme() && !uri.isScheme(String::fromLatin1("file"))) {
    // toString reads only; it is non-const because every object's is.
    if (otherSchemesAsText) result = const_cast<IURI&>(uri).toString();
    return false;
  }
  return true;
}

int32_t utf16LengthOfText(const Text& t) {
  int32_t n = 0;
  for (char32_t c : t) n += c >= 0x10000 ? 2 : 1;
  return n;
}

void replaceAll(Text& t, char32_t what, char32_t with) {
  for (char32_t& c : t) {
    if (c == what) c = with;
  }
}

std::string utf8(const Text& t) { return str(t).toStdString(); }

String fromUTF8(const char* text) { return String::fromUTF8(text).toUTF16(); }

// The environment variables whose folders un-expansion puts back, the
// stand-ins of the profile and application-data folders.
const char* const UnexpandVariables[] = {"HOME", "XDG_CONFIG_HOME"};

} // namespace

String CPathes::uriToNativePath(const IURI& uri, bool otherSchemesAsText) {
  String result;
  if (!isLocalFile(uri, otherSchemesAsText, result)) return result;
  Text path = codePoints(uri.getPath());
  Text host = codePoints(uri.getHost());
  if (host.empty()) return str(path);
  // POSIX has no host paths; "//" keeps the host as the Windows form keeps
  // it in "\\server\share".
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  return str(U"//" + host + U"/" + path);
}

P<IURI> CPathes::nativePathToURI(const String& path) {
  Text t = codePoints(path);
  if (!t.empty() && t[0] == '/') return CURI::create(String::fromLatin1("file"), str(t), emptyText());
  return CURI::create(String(), str(t), String());
}

bool CPathes::isRelativePath(const String& path) { return path.getLength() == 0 || path.charAt(0) != '/'; }

String CPathes::getPathSeparator() { return String::fromLatin1("/"); }

bool CPathes::exists(const IURI& uri) {
  String path = uriToNativePath(uri, false);
  if (path.getLength() == 0) return false;
  // The system opened the path as a file: a folder does not count.
  struct stat info;
  if (::stat(path.toStdString().c_str(), &info) != 0) return false;
  return !S_ISDIR(info.st_mode);
}

bool CPathes::isValidFileName(const String& name, String& offending) {
  const Text invalid = codePoints(String(InvalidFileNameChars));
  bool valid = true;
  for (char32_t c : codePoints(name)) {
    if (invalid.find(c) == Text::npos) continue;
    valid = false;
    Text list = codePoints(offending);
    if (!list.empty()) list += U", ";
    list.push_back(c);
    offending = str(list);
  }
  return valid;
}

bool CPathes::isSameOrInside(const IURI& uri, const IURI& location) {
  if (!uri.hasScheme() || !location.hasScheme() || uri.isRelative() || location.isRelative()) return false;
  if (!uri.getScheme().equals(location.getScheme())) return false;
  Text mine = codePoints(uri.getRawPath());
  Text theirs = codePoints(location.getRawPath());
  if (location.isFolder()) return uritext::startsWithIgnoreCase(mine, 0, theirs);
  return uritext::equalsIgnoreCase(mine, theirs);
}

String CPathes::expandEnvironmentStrings(const String& text) {
  Text t = codePoints(text);
  Text out;
  size_t i = 0;
  while (i < t.size()) {
    size_t close = t[i] == '%' ? t.find('%', i + 1) : Text::npos;
    if (close == Text::npos) {
      out.push_back(t[i++]);
      continue;
    }
    Text variable = t.substr(i + 1, close - i - 1);
    const char* value = variable.empty() ? nullptr : std::getenv(utf8(variable).c_str());
    if (value) {
      out += codePoints(fromUTF8(value));
      i = close + 1;
    } else {
      // An unknown name stays as written; its closing "%" may open the next.
      out.push_back('%');
      out += variable;
      i = close;
    }
  }
  // The system reports the size it would need when the work buffer is too
  // small; that is a failure, never a truncated result.
  if (utf16LengthOfText(out) >= EnvironmentBufferSize) {
    throw CError(String::fromLatin1("error expanding environmental string"));
  }
  return str(out);
}

String CPathes::unexpandEnvironmentStrings(const String& path) {
  Text t = codePoints(path);
  const char* best = nullptr;
  size_t bestLength = 0;
  for (const char* variable : UnexpandVariables) {
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/') continue;
    Text folder = codePoints(fromUTF8(value));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.size() <= 1 || folder.size() <= bestLength) continue;
    // Whole folder names only: /home/ann is not a prefix of /home/anna.
    if (t.compare(0, folder.size(), folder) != 0) continue;
    if (t.size() > folder.size() && t[folder.size()] != '/') continue;
    best = variable;
    bestLength = folder.size();
  }
  // As the system does, a path under no such folder is a failure.
  if (!best) throw CError(String::fromLatin1("error unexpanding environmental string"));
  Text out = U"%" + codePoints(String::fromLatin1(best)) + U"%" + t.substr(bestLength);
  if (utf16LengthOfText(out) >= EnvironmentBufferSize) {
    throw CError(String::fromLatin1("error unexpanding environmental string"));
  }
  return str(out);
}

String CPathes::windowsUriToNativePath(const IURI& uri, bool otherSchemesAsText, bool longPathsAllowed) {
  String result;
  if (!isLocalFile(uri, otherSchemesAsText, result)) return result;
  Text path = codePoints(uri.getPath());
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  Text host = codePoints(uri.getHost());
  if (!host.empty()) path = U"\\\\" + host + U"\\" + path;
  replaceAll(path, '/', '\\');
  if (utf16LengthOfText(path) < LongPathThreshold) return str(path);
  if (longPathsAllowed) {
    if (path.compare(0, 2, U"\\\\") == 0) return str(U"\\\\?\\UNC\\" + path.substr(2));
    if (path.size() > 1 && path[1] == ':') return str(LongPrefix + path);
  }
  throw CError(String::fromLatin1(
                   "Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='") +
               str(path) + "').");
}

P<IURI> CPathes::windowsNativePathToURI(const String& path) {
  Text t = codePoints(path);
  if (t.compare(0, LongPrefix.size(), LongPrefix) == 0) {
    t.erase(0, LongPrefix.size());
    if (t.compare(0, 4, U"UNC\\") == 0) t.replace(0, 4, U"\\\\");
  }
  replaceAll(t, '\\', '/');
  const String file = String::fromLatin1("file");
  if (t.compare(0, 2, U"//") == 0) {
    size_t slash = t.find('/', 2);
    if (slash == Text::npos) return CURI::create(file, String(), str(t.substr(2)));
    return CURI::create(file, str(t.substr(slash)), str(t.substr(2, slash - 2)));
  }
  if (t.size() > 1 && t[1] == ':') return CURI::create(file, str(U"/" + t), emptyText());
  return CURI::create(String(), str(t), String());
}

P<CPathes>& createCPathes(P<CPathes>& out) { return createObject(out); }

} // namespace veko::win32
