#include "veko/uri/CURI.h"

#include <climits>
#include <cstring>

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/uri/URIText.h"

namespace veko {

using uritext::OptText;
using uritext::Text;
using uritext::codePoints;
using uritext::optCodePoints;
using uritext::startsWith;

const char16_t* const CURI::UserInfoChars = u";:,&=+$";
const char16_t* const CURI::PathChars = u";:,/@&=+$";
const char16_t* const CURI::QueryChars = u";:,/?@&=+$";

namespace {

String str(const OptText& t) { return uritext::toString(t); }
String str(const Text& t) { return uritext::toString(t); }
OptText opt(const String& s) { return optCodePoints(s); }

int32_t hexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int32_t>(c - 'a' + 10);
  return -1;
}

bool escapeAt(const Text& t, size_t i, uint32_t& byte) {
  if (i + 2 >= t.size()) return false;
  if (t[i] != '%') return false;
  int32_t high = hexValue(t[i + 1]);
  int32_t low = hexValue(t[i + 2]);
  if (high < 0 || low < 0) return false;
  byte = static_cast<uint32_t>(high * 16 + low);
  return true;
}

// The value of the escape (or escaped UTF-8 sequence) at i; 0 when there is
// none. Bytes that do not form well-formed UTF-8 (overlong forms and
// surrogates included) read as Latin-1, one escape each, so no escaped
// sequence can smuggle in a character that its shortest form would not.
size_t readEscape(const Text& t, size_t i, uint32_t& value) {
  uint32_t b;
  if (!escapeAt(t, i, b)) return 0;
  value = b;
  if (b < 0x80) return 3;
  int32_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0) return 3;
  uint32_t cp = b & (0xFFu >> (n + 1));
  for (int32_t k = 1; k < n; ++k) {
    uint32_t c;
    if (!escapeAt(t, i + 3 * static_cast<size_t>(k), c) || (c & 0xC0) != 0x80) return 3;
    cp = (cp << 6) | (c & 0x3F);
  }
  static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 3;
  value = cp;
  return 3 * static_cast<size_t>(n);
}

Text decode(const Text& t, uint32_t lowest) {
  Text out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    uint32_t value = 0;
    size_t length = readEscape(t, i, value);
    if (length > 0 && value >= lowest) {
      out.push_back(static_cast<char32_t>(value));
      i += length;
    } else {
      out.push_back(t[i]);
      ++i;
    }
  }
  return out;
}

String decodeString(const String& s, uint32_t lowest) {
  // Without a per-cent sign there is nothing to decode: the text itself is
  // its decoded form, shared instead of converted twice.
  if (s.isNull() || !uritext::contains(s, u'%')) return s;
  OptText t = opt(s);
  return str(decode(*t, lowest));
}

const char HexDigits[] = "0123456789ABCDEF";

void appendEscape(Text& out, uint32_t byte) {
  out.push_back('%');
  out.push_back(static_cast<char32_t>(HexDigits[(byte >> 4) & 0xF]));
  out.push_back(static_cast<char32_t>(HexDigits[byte & 0xF]));
}

void appendUTF8Escapes(Text& out, uint32_t cp) {
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    appendEscape(out, cp);
  } else if (cp < 0x800) {
    appendEscape(out, 0xC0 | (cp >> 6));
    appendEscape(out, 0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    appendEscape(out, 0xE0 | (cp >> 12));
    appendEscape(out, 0x80 | ((cp >> 6) & 0x3F));
    appendEscape(out, 0x80 | (cp & 0x3F));
  } else {
    appendEscape(out, 0xF0 | (cp >> 18));
    appendEscape(out, 0x80 | ((cp >> 12) & 0x3F));
    appendEscape(out, 0x80 | ((cp >> 6) & 0x3F));
    appendEscape(out, 0x80 | (cp & 0x3F));
  }
}

bool isUnreserved(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("-_.!~*'()", static_cast<int>(c)) != nullptr;
}

Text encode(const Text& t, const Text& allowed) {
  Text out;
  out.reserve(t.size());
  for (char32_t c : t) {
    if (c > 0x7F || isUnreserved(c) || allowed.find(c) != Text::npos) {
      out.push_back(c);
    } else {
      appendEscape(out, c);
    }
  }
  return out;
}

Text allowedSet(const char16_t* allowed) {
  Text set;
  if (allowed) {
    for (const char16_t* p = allowed; *p; ++p) set.push_back(*p);
  }
  return set;
}

String encodeString(const String& s, const char16_t* allowed) {
  OptText t = opt(s);
  if (!t) return String();
  return str(encode(*t, allowedSet(allowed)));
}

bool isSegment(const Text& p, size_t i, size_t dots) {
  if (i + dots > p.size()) return false;
  for (size_t k = 0; k < dots; ++k) {
    if (p[i + k] != '.') return false;
  }
  return (i == 0 || p[i - 1] == '/') && (i + dots == p.size() || p[i + dots] == '/');
}

size_t findSegment(const Text& p, size_t from, size_t dots) {
  for (size_t i = from; i < p.size(); ++i) {
    if (isSegment(p, i, dots)) return i;
  }
  return Text::npos;
}

// "." segments go first; then each ".." takes the segment before it with
// it, while ".." segments that would climb above the start stay.
Text removeDotSegments(Text p) {
  for (size_t i = findSegment(p, 0, 1); i != Text::npos; i = findSegment(p, 0, 1)) {
    p.erase(i, i + 1 < p.size() ? 2 : 1);
  }
  size_t e = 0;
  for (size_t i = findSegment(p, e, 2); i != Text::npos; i = findSegment(p, e, 2)) {
    if (i == e || (i == e + 1 && p[e] == '/')) {
      e = i + 2;
      continue;
    }
    size_t slash = i - 1;
    size_t segmentStart = e;
    if (slash > 0) {
      size_t k = p.rfind('/', slash - 1);
      if (k != Text::npos && k >= e) segmentStart = k + 1;
    }
    if (p.compare(segmentStart, slash - segmentStart, U"..") == 0) {
      e = i + 2;
      continue;
    }
    size_t end = i + 2 < p.size() ? i + 3 : i + 2;
    p.erase(segmentStart, end - segmentStart);
  }
  return p;
}

// RFC 2396 merge: the base's folder followed by the reference path. A base
// with an authority but no path stands for the root: without the "/" the
// reference would run into the host name (x://server + a gave x://servera).
OptText mergePaths(const OptText& basePath, const OptText& refPath, bool baseHasAuthority) {
  if (!basePath) {
    if (baseHasAuthority && refPath && !refPath->empty()) return removeDotSegments(U"/" + *refPath);
    return refPath;
  }
  size_t slash = basePath->rfind('/');
  Text merged = slash == Text::npos ? Text() : basePath->substr(0, slash + 1);
  if (refPath) merged += *refPath;
  return removeDotSegments(merged);
}

bool allDigits(const Text& t) {
  if (t.empty()) return false;
  for (char32_t c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A number too large for 32 bits is no usable port: -1.
int32_t portValue(const Text& digits) {
  int64_t value = 0;
  for (char32_t c : digits) {
    value = value * 10 + static_cast<int64_t>(c - '0');
    if (value > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(value);
}

std::vector<Text> pathSegments(const String& rawPath) {
  OptText p = opt(rawPath);
  if (!p) return {};
  if (!p->empty() && (*p)[0] == '/') p->erase(0, 1);
  return uritext::split(str(*p), u'/');
}

void appendPart(Text& out, const char* prefix, const String& part) {
  if (part.isNull()) return;
  for (const char* c = prefix; *c; ++c) out.push_back(static_cast<char32_t>(*c));
  out += codePoints(part);
}

} // namespace

CURI::CURI() = default;

CURI::CURI(const String& text) { parse(text); }

CURI::CURI(const CURI& other) : IURI(), CObject() { copyFrom(other); }

CURI::CURI(const IURI* other) {
  if (other) copyFrom(*other);
}

CURI::CURI(const IURI& base, const IURI& reference) {
  copyFrom(reference);
  resolve(base);
}

CURI::CURI(const String& s, const String& p, const String& h, const String& pt, const String& ui, const String& q,
           const String& f) {
  scheme = s;
  relative = s.isNull();
  hierarchical = true;
  rawUserInfo = encodeString(ui, UserInfoChars);
  host = h;
  portText = pt;
  port = -1;
  if (!pt.isNull()) {
    Text digits = codePoints(pt);
    if (!allDigits(digits)) throw CParseError(String::fromLatin1("Error parsing integer."));
    port = portValue(digits);
  }
  if (!rawUserInfo.isNull() || !host.isNull() || !portText.isNull()) {
    Text a;
    if (!rawUserInfo.isNull()) a = codePoints(rawUserInfo) + U"@";
    if (!host.isNull()) a += codePoints(host);
    appendPart(a, ":", portText);
    rawAuthority = str(a);
  }
  if (!p.isNull()) {
    Text given = codePoints(p);
    if (!host.isNull() && !startsWith(given, "/")) given.insert(given.begin(), U'/');
    rawPath = str(removeDotSegments(encode(given, allowedSet(PathChars))));
  }
  rawQuery = encodeString(q, QueryChars);
  rawFragment = encodeString(f, QueryChars);
  rebuildSchemeSpecificPart();
  decodeAll(false);
}

CURI::~CURI() = default;

CURI& CURI::operator=(const CURI& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

CURI& CURI::operator=(const IURI* other) {
  if (!other) {
    copyFrom(CURI());
  } else if (other != this) {
    copyFrom(*other);
  }
  return *this;
}

P<IURI> CURI::create(const String& text) { return P<IURI>(new CURI(text), adoptRef); }
P<IURI> CURI::create(const CURI& other) { return P<IURI>(new CURI(other), adoptRef); }
P<IURI> CURI::create(const IURI& other) { return P<IURI>(new CURI(&other), adoptRef); }
P<IURI> CURI::create(const IURI& base, const IURI& reference) {
  return P<IURI>(new CURI(base, reference), adoptRef);
}
P<IURI> CURI::create(const String& s, const String& p, const String& h, const String& pt, const String& ui,
                     const String& q, const String& f) {
  return P<IURI>(new CURI(s, p, h, pt, ui, q, f), adoptRef);
}

namespace {

// The decoded path a confinement check looks at: a URI with an authority and
// no path stands for the root.
Text confinedPath(const IURI& uri) {
  String p = uri.getPath();
  if (p.isNull()) return uri.hasAuthority() ? Text(U"/") : Text();
  return codePoints(p);
}

// A ".." segment left in a decoded path climbs out of wherever it is put. A
// back-slash counts as a separator: Windows paths in playlists use it, and
// the path service turns "/" into it for Windows paths.
bool climbs(const Text& p) {
  size_t start = 0;
  for (size_t i = 0; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/' || p[i] == '\\') {
      if (i - start == 2 && p[start] == '.' && p[start + 1] == '.') return true;
      start = i + 1;
    }
  }
  return false;
}

bool sameOptionalIgnoringCase(const String& a, const String& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return uritext::equalsIgnoreCase(codePoints(a), codePoints(b));
}

} // namespace

P<IURI> CURI::resolveConfined(const IURI& folder, const IURI& reference) {
  if (!folder.isHierarchical() || !reference.isHierarchical()) return nullptr;
  Text folderPath = confinedPath(folder);
  size_t slash = folderPath.rfind('/');
  folderPath = slash == Text::npos ? Text() : folderPath.substr(0, slash + 1);
  if (climbs(folderPath)) return nullptr;
  P<IURI> result = create(folder, reference);
  if (!result->isHierarchical()) return nullptr;
  if (!sameOptionalIgnoringCase(result->getScheme(), folder.getScheme())) return nullptr;
  if (!sameOptionalIgnoringCase(result->getAuthority(), folder.getAuthority())) return nullptr;
  // Checked on the decoded path, the one that reaches the file system, so
  // escaped dots and slashes ("%2e%2e", "%2F") cannot slip past.
  Text resultPath = confinedPath(*result);
  if (resultPath.compare(0, folderPath.size(), folderPath) != 0) return nullptr;
  if (folderPath.empty() && startsWith(resultPath, "/")) return nullptr;
  if (climbs(resultPath)) return nullptr;
  return result;
}

void CURI::copyFrom(const IURI& o) {
  scheme = o.getScheme();
  rawSchemeSpecificPart = o.getRawSchemeSpecificPart();
  schemeSpecificPart = o.getSchemeSpecificPart();
  rawAuthority = o.getRawAuthority();
  authority = o.getAuthority();
  rawUserInfo = o.getRawUserInfo();
  userInfo = o.getUserInfo();
  host = o.getHost();
  portText = o.getPortText();
  port = o.getPort();
  rawPath = o.getRawPath();
  path = o.getPath();
  rawFileName = o.getRawFileName();
  fileName = o.getFileName();
  rawName = o.getRawName();
  name = o.getName();
  rawExtension = o.getRawExtension();
  extension = o.getExtension();
  rawParentPath = o.getRawParentPath();
  parentPath = o.getParentPath();
  rawQuery = o.getRawQuery();
  query = o.getQuery();
  rawFragment = o.getRawFragment();
  fragment = o.getFragment();
  relative = o.isRelative();
  hierarchical = o.isHierarchical();
}

void CURI::parse(const String& input) {
  // Escaped non-ASCII characters become literal first, so no raw component
  // ever holds them escaped; escaped ASCII stays as written.
  Text t = decode(codePoints(input), 0x80);
  size_t colon = t.find_first_of(U":/?#");
  Text s;
  if (colon != Text::npos && t[colon] == ':') {
    scheme = str(t.substr(0, colon));
    s = t.substr(colon + 1);
    relative = false;
  } else {
    s = t;
    relative = true;
  }
  rawSchemeSpecificPart = str(s);
  const size_t n = s.size();
  const bool slashFirst = n > 0 && s[0] == '/';
  if (slashFirst || relative) {
    hierarchical = true;
    size_t pos = 0;
    if (startsWith(s, "//")) {
      size_t end = s.find_first_of(U"/?#", 2);
      if (end == Text::npos) end = n;
      rawAuthority = str(s.substr(2, end - 2));
      pos = end;
    }
    if ((pos < n && s[pos] == '/') || (relative && !slashFirst)) {
      size_t end = s.find_first_of(U"?#", pos);
      if (end == Text::npos) end = n;
      if (end > pos) rawPath = str(s.substr(pos, end - pos));
      pos = end;
    }
    if (pos < n && s[pos] == '?') {
      size_t end = s.find('#', pos + 1);
      if (end == Text::npos) end = n;
      rawQuery = str(s.substr(pos + 1, end - pos - 1));
      pos = end;
    }
    if (pos < n && s[pos] == '#') rawFragment = str(s.substr(pos + 1));
  } else {
    // Opaque: the whole scheme-specific part is the path, "#" included.
    hierarchical = false;
    rawPath = str(s);
  }
  splitAuthority();
  decodeAll(true);
}

void CURI::splitAuthority() {
  rawUserInfo = String();
  host = String();
  portText = String();
  port = -1;
  OptText a = opt(rawAuthority);
  if (!a) return;
  size_t hostStart = 0;
  OptText ui;
  size_t at = a->find('@');
  if (at != Text::npos) {
    ui = a->substr(0, at);
    hostStart = at + 1;
  }
  OptText h;
  OptText pt;
  // The last ":" or "]": a ":" inside an IPv6 literal is no port separator.
  size_t last = a->find_last_of(U":]");
  if (last != Text::npos && (*a)[last] == ':' && last >= hostStart) {
    h = a->substr(hostStart, last - hostStart);
    pt = a->substr(last + 1);
  } else {
    h = a->substr(hostStart);
  }
  if (pt) {
    if (allDigits(*pt)) {
      port = portValue(*pt);
    } else {
      // An empty or non-numeric port makes the authority a plain name.
      h.reset();
      ui.reset();
      pt.reset();
    }
  }
  rawUserInfo = str(ui);
  host = str(h);
  portText = str(pt);
}

void CURI::splitPath() {
  rawFileName = String();
  rawName = String();
  rawExtension = String();
  rawParentPath = String();
  OptText p = opt(rawPath);
  if (!p) return;
  if (!p->empty() && p->back() == '/') {
    if (p->size() == 1) {
      rawParentPath = str(*p);
      return;
    }
    size_t slash = p->rfind('/', p->size() - 2);
    if (slash == Text::npos) return;
    rawName = str(p->substr(slash + 1, p->size() - slash - 2));
    rawParentPath = str(p->substr(0, slash + 1));
    return;
  }
  size_t slash = p->rfind('/');
  Text file = slash == Text::npos ? *p : p->substr(slash + 1);
  rawFileName = str(file);
  rawName = rawFileName;
  size_t dot = file.rfind('.');
  if (dot != Text::npos) rawExtension = str(file.substr(dot));
  if (slash != Text::npos) rawParentPath = str(p->substr(0, slash + 1));
}

void CURI::decodeAll(bool removeDots) {
  schemeSpecificPart = percentDecode(rawSchemeSpecificPart);
  authority = percentDecode(rawAuthority);
  userInfo = percentDecode(rawUserInfo);
  path = percentDecode(rawPath);
  if (removeDots && uritext::mayHoldDotSegments(path)) path = str(removeDotSegments(codePoints(path)));
  query = percentDecode(rawQuery);
  fragment = percentDecode(rawFragment);
  splitPath();
  fileName = percentDecode(rawFileName);
  name = percentDecode(rawName);
  extension = percentDecode(rawExtension);
  parentPath = percentDecode(rawParentPath);
}

void CURI::rebuildSchemeSpecificPart() {
  Text s;
  appendPart(s, "//", rawAuthority);
  appendPart(s, "", rawPath);
  appendPart(s, "?", rawQuery);
  appendPart(s, "#", rawFragment);
  rawSchemeSpecificPart = str(s);
  schemeSpecificPart = percentDecode(rawSchemeSpecificPart);
}

String CURI::text() const {
  Text t;
  if (!scheme.isNull()) t = codePoints(scheme) + U":";
  appendPart(t, "//", rawAuthority);
  appendPart(t, "", rawPath);
  appendPart(t, "?", rawQuery);
  appendPart(t, "#", rawFragment);
  return str(t);
}

String CURI::toString() { return text(); }

bool CURI::isEmpty() const {
  return scheme.isNull() && userInfo.isNull() && host.isNull() && portText.isNull() && query.isNull() &&
         fragment.isNull() && path.getLength() == 0;
}
bool CURI::isRelative() const { return relative; }
bool CURI::isHierarchical() const { return hierarchical; }
bool CURI::isFolder() const {
  int32_t n = path.getLength();
  return n > 0 && path.charAt(n - 1) == '/';
}
bool CURI::hasScheme() const { return !scheme.isNull(); }
bool CURI::isScheme(const String& s) const {
  return !scheme.isNull() && uritext::equalsIgnoreCase(codePoints(scheme), codePoints(s));
}
String CURI::getScheme() const { return scheme; }
String CURI::getSchemeSpecificPart() const { return schemeSpecificPart; }
String CURI::getRawSchemeSpecificPart() const { return rawSchemeSpecificPart; }
bool CURI::hasAuthority() const { return !authority.isNull(); }
String CURI::getAuthority() const { return authority; }
String CURI::getRawAuthority() const { return rawAuthority; }
bool CURI::hasUserInfo() const { return !userInfo.isNull(); }
String CURI::getUserInfo() const { return userInfo; }
String CURI::getRawUserInfo() const { return rawUserInfo; }
bool CURI::hasHost() const { return !host.isNull(); }
String CURI::getHost() const { return host; }
bool CURI::hasPort() const { return !portText.isNull(); }
String CURI::getPortText() const { return portText; }
int32_t CURI::getPort() const { return port; }
bool CURI::hasPath() const { return !path.isNull(); }
String CURI::getPath() const { return path; }
String CURI::getRawPath() const { return rawPath; }
bool CURI::hasFileName() const { return !fileName.isNull(); }
String CURI::getFileName() const { return fileName; }
String CURI::getRawFileName() const { return rawFileName; }
bool CURI::hasName() const { return !name.isNull(); }
String CURI::getName() const { return name; }
String CURI::getRawName() const { return rawName; }
bool CURI::isExtension(const String& ext) const {
  if (extension.isNull()) return ext.getLength() == 0;
  return uritext::equalsIgnoreCase(codePoints(extension), codePoints(ext));
}
bool CURI::hasExtension() const { return !extension.isNull(); }
String CURI::getExtension() const { return extension; }
String CURI::getRawExtension() const { return rawExtension; }
bool CURI::hasParentPath() const { return !parentPath.isNull(); }
String CURI::getParentPath() const { return parentPath; }
String CURI::getRawParentPath() const { return rawParentPath; }

P<IURI> CURI::getParent() const {
  if (parentPath.isNull()) return nullptr;
  return create(scheme, parentPath, host, portText, userInfo, query, fragment);
}

P<IURI> CURI::getFolder() const { return isFolder() ? clone() : getParent(); }

bool CURI::hasQuery() const { return !query.isNull(); }
String CURI::getQuery() const { return query; }
String CURI::getRawQuery() const { return rawQuery; }

P<IEnum> CURI::getQueryParameterNames() const {
  P<IArray> names = CArray::create(10);
  // Split on the raw query, then decoded: an escaped "&" or "=" is data.
  if (!rawQuery.isNull()) {
    for (const Text& piece : uritext::split(rawQuery, u'&')) {
      String parameter = percentDecode(str(piece.substr(0, piece.find('='))));
      names->add(parameter.get());
    }
  }
  return names->getEnum();
}

// Each parameter of the raw query is split at its first "=" and decoded once,
// so an escaped "&" or "=" in a value stays data, and an escaped "%" is not
// decoded a second time.
String CURI::getQueryParameter(const String& wanted) const {
  if (rawQuery.isNull()) return String();
  Text key = codePoints(wanted);
  for (const Text& piece : uritext::split(rawQuery, u'&')) {
    size_t equals = piece.find('=');
    if (equals == Text::npos) continue;
    if (uritext::equalsIgnoreCase(codePoints(percentDecode(str(piece.substr(0, equals)))), key)) {
      return percentDecode(str(piece.substr(equals + 1)));
    }
  }
  return String();
}

bool CURI::hasFragment() const { return !fragment.isNull(); }
String CURI::getFragment() const { return fragment; }
String CURI::getRawFragment() const { return rawFragment; }
bool CURI::isRoot() const { return path.equals("/"); }
bool CURI::isInRoot() const { return parentPath.equals("/"); }

void CURI::resolve(const IURI& base) {
  if (!relative) return;
  if (rawAuthority.isNull() && rawPath.isNull() && rawQuery.isNull()) {
    // A lone fragment (or nothing): the base itself with this fragment.
    String ownFragment = fragment;
    String ownRawFragment = rawFragment;
    copyFrom(base);
    fragment = ownFragment;
    rawFragment = ownRawFragment;
    rebuildSchemeSpecificPart();
  } else {
    if (base.hasScheme()) scheme = base.getScheme();
    if (rawAuthority.isNull()) {
      rawAuthority = base.getRawAuthority();
      OptText ownPath = opt(rawPath);
      if (!ownPath || !startsWith(*ownPath, "/")) {
        rawPath = str(mergePaths(opt(base.getRawPath()), ownPath, !rawAuthority.isNull()));
      }
      splitAuthority();
      rebuildSchemeSpecificPart();
      decodeAll(true);
    }
  }
  relative = scheme.isNull();
}

void CURI::relativize(const IURI& base) {
  if (relative || !base.hasScheme() || !scheme.equals(base.getScheme())) return;
  std::vector<Text> mine = pathSegments(rawPath);
  std::vector<Text> theirs = pathSegments(base.getRawPath());
  int32_t last = -1;
  for (size_t i = 0; i < mine.size() && i < theirs.size() && mine[i] == theirs[i]; ++i) {
    last = static_cast<int32_t>(i);
  }
  if (last == -1 && !base.getPath().equals("/")) return;
  // Every base segment counts as a folder, a file name included.
  Text p;
  for (int32_t k = 0; k < static_cast<int32_t>(theirs.size()) - last - 1; ++k) p += U"../";
  size_t first = static_cast<size_t>(last + 1);
  for (size_t i = first; i < mine.size(); ++i) p += mine[i] + U"/";
  if (!isFolder() && first < mine.size()) p.pop_back();
  rawPath = str(p);
  scheme = String();
  rawAuthority = String();
  authority = String();
  rawUserInfo = String();
  userInfo = String();
  host = String();
  portText = String();
  port = -1;
  relative = true;
  rebuildSchemeSpecificPart();
  decodeAll(true);
}

P<IURI> CURI::clone() const { return create(*this); }

String CURI::toASCIIString() const { return escapeNonAscii(text()); }
String CURI::toUTF8String() const { return text().toTerminatedUTF8(); }

bool CURI::equals(const IURI* other) const { return other && equals(*other); }

bool CURI::equals(const IURI& other) const {
  // Reading the text changes nothing; toString is non-const only because
  // every object's is.
  return text().equals(const_cast<IURI&>(other).toString());
}

void CURI::setQuery(const String& q) {
  query = q;
  rawQuery = encodeString(q, QueryChars);
  rebuildSchemeSpecificPart();
}

P<IArray> CURI::getPathSegments() const {
  P<IArray> segments = CArray::create(10);
  for (const Text& segment : pathSegments(rawPath)) {
    String s = str(segment);
    segments->add(s.get());
  }
  return segments;
}

String CURI::percentEncode(const String& text, const char16_t* allowed) { return encodeString(text, allowed); }
String CURI::percentEncode(const String& text) { return encodeString(text, nullptr); }

String CURI::percentEncodeChar(uint32_t codePoint) {
  Text out;
  appendUTF8Escapes(out, codePoint);
  return str(out);
}

String CURI::escapeNonAscii(const String& text) {
  OptText t = opt(text);
  if (!t) return String();
  Text out;
  out.reserve(t->size());
  for (char32_t c : *t) {
    if (c > 0x7F) {
      appendUTF8Escapes(out, c);
    } else {
      out.push_back(c);
    }
  }
  return str(out);
}

String CURI::percentDecode(const String& text) { return decodeString(text, 0); }
String CURI::percentDecodeNonAscii(const String& text) { return decodeString(text, 0x80); }

} // namespace veko
