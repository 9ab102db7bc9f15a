#include "playlist/entries/EntryPaths.h"

#include <algorithm>

#include "veko/errors/CException.h"
#include "veko/system/ISystem.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/CPathes.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

bool isSlash(uint32_t c) { return c == '/' || c == '\\'; }

bool isLocal(const IURI& uri) { return !uri.hasScheme() || uri.isScheme(String::fromLatin1("file")); }

// "/C:/..." or "/C:": the path of a file URI made from a drive path.
bool hasDrivePath(const IURI& uri) {
  String path = uri.getPath();
  if (path.getLength() < 3 || path.charAt(0) != '/' || path.charAt(2) != ':') return false;
  uint32_t letter = path.charAt(1);
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

} // namespace

P<IURI> pathTextToUri(const String& path) {
  const int32_t n = path.getLength();
  if (n > 0 && path.charAt(0) == '/' && (n < 2 || path.charAt(1) != '/')) {
    return veko::getPathes()->nativePathToURI(path);
  }
  if (n > 0 && path.charAt(0) == '\\' && (n < 2 || !isSlash(path.charAt(1)))) {
    return veko::win32::CPathes::windowsNativePathToURI(path.prependChars("."));
  }
  return veko::win32::CPathes::windowsNativePathToURI(path);
}

namespace {

// "///a" and "////a/b" are "/a" and "/a/b"; "//a" stays.
String withOneLeadingSlash(const String& path) {
  int32_t slashes = 0;
  while (slashes < path.getLength() && path.charAt(slashes) == '/') ++slashes;
  return slashes > 2 ? path.substring(slashes - 1, path.getLength()) : path;
}

// A path of two leading slashes: "file:////host/share/x" names the network
// path "\\host\share\x" as Windows writes it, not the local "//host/...",
// which a save would write as a path that reads back as that network path.
bool hasNetworkPath(const IURI& uri) {
  String path = uri.getPath();
  return path.getLength() > 2 && path.charAt(0) == '/' && path.charAt(1) == '/' && path.charAt(2) != '/';
}

// A file URI written in a list is taken as the path it names, so that it
// reads back the same after a save, which writes that path: "file:/b" and
// "file://localhost/b" are the local "/b"; another host, or an empty one
// before two slashes, is the network path "\\host\b", as a UNC path in a
// list from Windows.
P<IURI> asLocalPath(const IURI& uri) {
  String host = uri.getHost();
  if (!host.isEmpty() && !host->equalsIgnoreCase("localhost")) {
    return veko::win32::CPathes::windowsNativePathToURI(veko::win32::CPathes::windowsUriToNativePath(uri, true));
  }
  String path = uri.getPath();
  if (hasNetworkPath(uri)) return veko::win32::CPathes::windowsNativePathToURI(path);
  if (hasDrivePath(uri)) return veko::win32::CPathes::windowsNativePathToURI(path.substring(1, path.getLength()));
  return veko::getPathes()->nativePathToURI(withOneLeadingSlash(path));
}

// The form every reader hands out for a local URI of no host (or
// "localhost", which is none): three or more leading slashes are the root
// ("file://///h/a" is "/h/a", as POSIX reads "///h/a" and as the
// line-based lists read it back), two the network path, and a URI without
// authority ("file:/a") gets one. So an entry saves as a text that reads
// back the same in every format.
P<IURI> inEntryForm(const P<IURI>& uri) {
  if (!uri || !isLocal(*uri)) return uri;
  String host = uri->getHost();
  if (!host.isEmpty() && !host->equalsIgnoreCase("localhost")) return uri;
  return asLocalPath(*uri);
}

} // namespace

// A base without scheme counts when its path is absolute: a URI without
// scheme names a local path.
bool isUsableBase(const IURI* base) {
  if (!base || base->isEmpty()) return false;
  if (!base->isRelative()) return true;
  String path = base->getPath();
  return path.getLength() > 0 && path.charAt(0) == '/';
}

P<IURI> resolveAgainst(const P<IURI>& uri, const IURI* base) {
  if (!uri || !uri->isRelative() || !isUsableBase(base)) return uri;
  P<IURI> resolved = uri->clone();
  resolved->resolve(*base);
  return resolved;
}

void resolveInPlace(IURI& uri, const IURI* base) {
  if (uri.isRelative() && isUsableBase(base)) uri.resolve(*base);
}

bool isAcceptedEntryUri(const IURI& uri) {
  if (uri.isEmpty()) return false;
  if (isLocal(uri)) {
    // A local entry names a file: not a folder, nor a bare server
    // ("\\server", "file:////server"), which the writers could not write
    // back.
    String path = uri.getPath();
    if (hasNetworkPath(uri) && unitsOf(path).find(u'/', 2) == std::u16string::npos) return false;
    return path.getLength() > 0 && path.charAt(0) == '/' && !uri.isFolder();
  }
  return uri.isScheme(String::fromLatin1("http")) || uri.isScheme(String::fromLatin1("https"));
}

bool startsWithScheme(const String& text) {
  if (text.isNull()) return false;
  const std::u16string units = unitsOf(text);
  const size_t n = units.size();
  auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  if (n < 3 || !isLetter(units[0])) return false;
  for (size_t i = 1; i < n; ++i) {
    char16_t c = units[i];
    if (c == u':') return i >= 2;
    if (!isLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return false;
}

P<IURI> acceptedEntry(const P<IURI>& given) {
  P<IURI> uri = inEntryForm(given);
  if (!uri || !isAcceptedEntryUri(*uri)) return nullptr;
  return uri;
}

P<IURI> entryTextToUri(const String& text, const IURI* folder) {
  if (text.isNull() || text.getLength() == 0) return nullptr;
  P<IURI> uri;
  if (startsWithScheme(text)) {
    uri = veko::CURI::create(text);
    if (uri && isLocal(*uri)) uri = asLocalPath(*uri);
  } else {
    uri = pathTextToUri(text);
    if (uri) resolveInPlace(*uri, folder);
  }
  return acceptedEntry(uri);
}

P<IURI> listFolder(const IURI& listUri) {
  if (listUri.hasScheme()) return listUri.getParent();
  P<IURI> absolute = listUri.clone();
  absolute->resolve(*veko::getSystem()->getCurrentFolder());
  return absolute->getParent();
}

P<IURI> writtenEntryUri(const IURI& given) {
  P<IURI> uri = inEntryForm(given.clone());
  if (!isLocal(*uri)) return uri;
  String path = uri->getPath();
  if (!uri->getHost().isEmpty() && (path.getLength() == 0 || path.equals("/"))) {
    throw veko::CException(utf8Text("The list cannot be saved: an entry names a server, not a file: ") +
                               given.clone()->toString(),
                           String::fromLatin1("playlist"));
  }
  return uri;
}

String locationTextOf(const IURI* given) {
  if (!given || given->isEmpty()) return String();
  P<IURI> uri = writtenEntryUri(*given);
  if (isLocal(*uri) && (!uri->getHost().isEmpty() || hasDrivePath(*uri))) {
    return veko::win32::CPathes::windowsUriToNativePath(*uri, true);
  }
  return veko::getPathes()->uriToNativePath(*uri, true);
}

String nameWithoutExtension(const IURI& uri) {
  String name = uri.getFileName();
  if (name.isNull()) return String::emptyUTF8();
  int32_t cut = uri.getExtension().getLength();
  if (cut <= 0 || cut > name.getLength()) return name;
  return name.substring(0, name.getLength() - cut);
}

bool breaksLine(const String& value) {
  if (value.isNull()) return false;
  return unitsOf(value).find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos;
}

String singleLine(const String& value) {
  if (!breaksLine(value)) return value;
  std::u16string units = unitsOf(String(value->replace(u"\r\n", u" ")));
  for (char16_t& c : units) {
    if (c == u'\r' || c == u'\n' || c == 0) c = u' ';
  }
  return fromUnits(units);
}

String writtenLineText(const String& value) {
  requireTextReadsBack(value, false);
  return singleLine(value);
}

String withoutNul(const String& value) {
  if (value.isNull()) return value;
  std::u16string units = unitsOf(value);
  if (units.find(u'\0') == std::u16string::npos) return value;
  std::replace(units.begin(), units.end(), u'\0', u' ');
  return fromUnits(units);
}

String utf8Text(const char* ascii) { return String::fromUTF8(ascii); }

std::u16string unitsOf(const String& text) {
  String wide = text.toUTF16();
  return std::u16string(reinterpret_cast<const char16_t*>(wide->getData()),
                        static_cast<size_t>(wide->getByteLength()) / 2);
}

String fromUnits(std::u16string_view units) {
  if (units.empty()) return String::emptyUTF8();
  // Most list texts are ASCII: held as Latin-1 they are counted and copied
  // without decoding UTF-16 unit by unit.
  char ascii[256];
  if (units.size() <= sizeof ascii) {
    size_t i = 0;
    for (; i < units.size() && units[i] < 0x80; ++i) ascii[i] = static_cast<char>(units[i]);
    if (i == units.size()) return String::fromLatin1(ascii, static_cast<int32_t>(i));
  }
  return String(units.data(), static_cast<int32_t>(units.size()));
}

namespace {

// Marks with "?" the units that would not read back; true when there were any.
bool markUnreadable(std::u16string& units, bool xml) {
  bool found = false;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || (c >= 0xDC00 && c <= 0xDFFF) || (xml && (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF))) {
      units[i] = u'?';
      found = true;
    }
  }
  return found;
}

} // namespace

void requireTextReadsBack(const String& text, bool xml) {
  if (text.isNull()) return;
  std::u16string units = unitsOf(text);
  if (!markUnreadable(units, xml)) return;
  throw veko::CException(utf8Text("The list cannot be saved: a text holds a character that does not read back: ") +
                             fromUnits(units),
                         String::fromLatin1("playlist"));
}

} // namespace playlist
