#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {

class IArray;

// A URI's whole state in one block of bytes, a fraction of the object's
// size: holders of very many URIs that are seldom asked for (the entries of
// a long playlist) keep them so and make the object when it is wanted.
class PackedURI {
public:
  PackedURI() = default;
  bool isNull() const { return !bytes; }

private:
  friend class CURI;
  std::unique_ptr<uint8_t[]> bytes;
};

// The general URI: a value object that splits a URI after the generic
// syntax of RFC 2396 and keeps each textual component raw (as written, with
// its escapes) and decoded. Parsing is lenient and never fails. Drive
// letters and back-slashes mean nothing here: native paths become URIs only
// through the path service (IPathes).
class CURI : public CObject, public virtual IURI {
public:
  CURI();
  explicit CURI(const String& text);
  CURI(const CURI& other);
  explicit CURI(const IURI* other);
  // The reference resolved against the base.
  CURI(const IURI& base, const IURI& reference);
  // From decoded components; any may be absent (the null string). A port
  // text that is not a whole decimal number throws CParseError.
  CURI(const String& scheme, const String& path, const String& host, const String& portText = String(),
       const String& userInfo = String(), const String& query = String(), const String& fragment = String());
  ~CURI() override;

  CURI& operator=(const CURI& other);
  CURI& operator=(const IURI* other);

  static P<IURI> create(const String& text);
  static P<IURI> create(const CURI& other);
  static P<IURI> create(const IURI& other);
  static P<IURI> create(const IURI& base, const IURI& reference);
  // The reference resolved against a folder for input that must stay inside
  // it (playlist and cue-sheet entries, archive members): null when the
  // result would lie outside the folder: ".." segments (escaped or not, a
  // back-slash counting as a separator too), an absolute path, scheme or
  // authority elsewhere, an opaque form. A folder URI that names a file
  // stands for its folder.
  static P<IURI> resolveConfined(const IURI& folder, const IURI& reference);
  static P<IURI> create(const String& scheme, const String& path, const String& host,
                        const String& portText = String(), const String& userInfo = String(),
                        const String& query = String(), const String& fragment = String());
  // A URI equal in every query to the one packed; null for a null pack.
  static P<IURI> unpack(const PackedURI& packed);

  PackedURI pack() const;

  String toString() override;

  bool isEmpty() const override;
  bool isRelative() const override;
  bool isHierarchical() const override;
  bool isFolder() const override;
  bool hasScheme() const override;
  bool isScheme(const String& s) const override;
  String getScheme() const override;
  String getSchemeSpecificPart() const override;
  String getRawSchemeSpecificPart() const override;
  bool hasAuthority() const override;
  String getAuthority() const override;
  String getRawAuthority() const override;
  bool hasUserInfo() const override;
  String getUserInfo() const override;
  String getRawUserInfo() const override;
  bool hasHost() const override;
  String getHost() const override;
  bool hasPort() const override;
  String getPortText() const override;
  int32_t getPort() const override;
  bool hasPath() const override;
  String getPath() const override;
  String getRawPath() const override;
  bool hasFileName() const override;
  String getFileName() const override;
  String getRawFileName() const override;
  bool hasName() const override;
  String getName() const override;
  String getRawName() const override;
  bool isExtension(const String& ext) const override;
  bool hasExtension() const override;
  String getExtension() const override;
  String getRawExtension() const override;
  bool hasParentPath() const override;
  String getParentPath() const override;
  String getRawParentPath() const override;
  P<IURI> getParent() const override;
  P<IURI> getFolder() const override;
  bool hasQuery() const override;
  String getQuery() const override;
  String getRawQuery() const override;
  P<IEnum> getQueryParameterNames() const override;
  String getQueryParameter(const String& name) const override;
  bool hasFragment() const override;
  String getFragment() const override;
  String getRawFragment() const override;
  bool isRoot() const override;
  bool isInRoot() const override;
  void resolve(const IURI& base) override;
  void relativize(const IURI& base) override;
  P<IURI> clone() const override;
  String toASCIIString() const override;
  String toUTF8String() const override;
  bool equals(const IURI* other) const override;
  bool equals(const IURI& other) const override;

  // Sets the decoded query (null: none) and its escaped raw form.
  void setQuery(const String& query);
  // The raw path's segments as Strings, without one leading "/".
  P<IArray> getPathSegments() const;

  // Escapes every ASCII character that is not unreserved and not in
  // `allowed`; non-ASCII characters stay literal.
  static String percentEncode(const String& text, const char16_t* allowed);
  static String percentEncode(const String& text);
  // "%XX" for each UTF-8 byte of the code point.
  static String percentEncodeChar(uint32_t codePoint);
  static String escapeNonAscii(const String& text);
  static String percentDecode(const String& text);
  // Decodes only escapes whose value is U+0080 or above.
  static String percentDecodeNonAscii(const String& text);

  // The sets of characters left unescaped per component.
  static const char16_t* const UserInfoChars;
  static const char16_t* const PathChars;
  static const char16_t* const QueryChars;

private:
  // Where a component lies in `uri`; a start of -1 means absent.
  struct Range {
    int32_t start = -1;
    int32_t length = 0;
    bool present() const { return start >= 0; }
  };
  struct PathParts;

  void copyFrom(const IURI& other);
  void parse(const String& text);
  // Splits the authority into user info, host and port.
  void splitAuthority();
  void resolveParts(const CURI& ref, const IURI& base);
  // Replaces the text by the given components (absent when null); the
  // components may point into the old text.
  void assemble(const std::u16string_view* scheme, const std::u16string_view* authority,
                const std::u16string_view* path, const std::u16string_view* query,
                const std::u16string_view* fragment);
  std::u16string_view view(Range r) const;
  std::u16string_view authorityPart(Range r) const;
  String raw(Range r) const;
  String decoded(Range r) const;
  String rawAuthorityPart(Range r) const;
  PathParts pathParts() const;
  // The decoded path, in `scratch` when it differs from the raw one.
  std::u16string_view decodedPath(std::u16string& scratch) const;
  String text() const;

  // The whole URI text, as written with its escapes; every raw component is
  // a piece of it and the decoded ones are made when asked for.
  std::u16string uri;
  Range schemeRange;
  Range authorityRange;
  Range pathRange;
  Range queryRange;
  Range fragmentRange;
  // Within the authority.
  Range userInfoRange;
  Range hostRange;
  Range portRange;
  int32_t port = -1;
  bool relative = true;
  bool hierarchical = true;
  // A URI made without text has no scheme-specific part at all.
  bool hasSchemeSpecificPart = false;
  // The decoded path loses its dot segments (parsed and resolved URIs).
  bool dotsRemoved = false;
};

} // namespace veko
