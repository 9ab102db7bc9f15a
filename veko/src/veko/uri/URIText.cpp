/*
 * Converts between String and UTF-32 text, and compares or scans such text by whole code points.
 * codePoints and toString are the two directions; their optional forms carry a null string across
 * as an absent value. contains and mayHoldDotSegments look at the string's own UTF-16 units first,
 * which saves a decoded copy. The comparisons without regard to case share foldCase.
 */
#include "veko/uri/URIText.h"

#include <cstring>
#include <string>

#include "veko/text/CString.h"
#include "veko/text/CStringTokenizerEnum.h"
#include "veko/text/UnicodeTable.h"

namespace veko::uritext {

Text codePoints(const String& s) {
  if (s.getLength() == 0) return Text();
  // UTF-16 (the URI's own components) and Latin-1 are read in place; a
  // lone surrogate is skipped, as decoding does.
  if (s->hasEncodingId(EncodingUTF16) || s->hasEncodingId(EncodingLatin1)) {
    const uint8_t* data = s->getData();
    const int32_t bytes = s->getByteLength();
    Text out;
    out.reserve(static_cast<size_t>(s.getLength()));
    if (s->hasEncodingId(EncodingLatin1)) {
      for (int32_t i = 0; i < bytes; ++i) out.push_back(data[i]);
    } else {
      const int32_t units = bytes / 2;
      // Copied out with memcpy because a byte pointer gives no promise of char16_t alignment.
      auto unit = [data](int32_t i) {
        char16_t u;
        std::memcpy(&u, data + 2 * static_cast<size_t>(i), 2);
        return u;
      };
      for (int32_t i = 0; i < units; ++i) {
        char16_t u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) {
          out.push_back(u);
        } else if (u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra increment then
          // steps over the low half.
          out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
          ++i;
        }
      }
    }
    // The in-place result is kept only when it has as many code points as the string reports
    // characters; a skipped surrogate can make the two differ, and then the general conversion
    // below decides.
    if (out.size() == static_cast<size_t>(s.getLength())) return out;
  }
  String wide = s.toUTF32();
  const char32_t* data = reinterpret_cast<const char32_t*>(wide->getData());
  return Text(data, static_cast<size_t>(wide.getLength()));
}

OptText optCodePoints(const String& s) {
  if (s.isNull()) return std::nullopt;
  return codePoints(s);
}

String toString(const Text& t) {
  std::u16string units;
  units.reserve(t.size());
  for (char32_t c : t) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // The reverse of the pairing in codePoints: 0x1F600 leaves v = 0xF600, whose upper bits give
      // D83D and whose low ten bits give DE00.
      char32_t v = c - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else if (c > 0x10FFFF) {
      units.push_back(u'\uFFFD');
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  // Every code point is one character: the count is known.
  return String(P<IString>(new CWCharString(units.c_str(), static_cast<int32_t>(units.size() * 2),
                                            static_cast<int32_t>(t.size()), StringStorageMode::Copy),
                           adoptRef));
}

String toString(const OptText& t) { return t ? toString(*t) : String(); }

std::vector<Text> split(const String& s, char16_t separator) {
  std::vector<Text> pieces;
  CStringTokenizerEnum tokenizer(s, separator);
  while (tokenizer.hasMore()) pieces.push_back(codePoints(tokenizer.next()));
  return pieces;
}

// The unit count of terminated UTF-16 data, from its byte length (kept by
// the string) rather than a count of its characters.
size_t wideUnits(const String& s) { return static_cast<size_t>(s->getByteLength()) / 2; }

bool contains(const String& s, char16_t c) {
  if (const char16_t* units = s.wideData()) return std::char_traits<char16_t>::find(units, wideUnits(s), c);
  return codePoints(s).find(c) != Text::npos;
}

bool mayHoldDotSegments(const String& path) {
  if (path.isNull() || path.isEmpty()) return false;
  const char16_t* units = path.wideData();
  // Without UTF-16 units to scan, the answer is the cautious true.
  if (!units) return true;
  size_t n = wideUnits(path);
  for (size_t i = 0; i < n; ++i) {
    // A hit is only a hint: "/a/.b" gives true though it has no dot segment, while "/a.b" gives
    // false.
    if (units[i] == u'.' && (i == 0 || units[i - 1] == u'/')) return true;
  }
  return false;
}

uint32_t foldCase(uint32_t c) { return CUnicodeTable::toLower(c); }

bool equalsIgnoreCase(const Text& a, const Text& b) {
  return a.size() == b.size() && startsWithIgnoreCase(a, 0, b);
}

bool startsWithIgnoreCase(const Text& t, size_t at, const Text& prefix) {
  // The test of `at` must come before the subtraction, which is unsigned and would wrap for a
  // start past the end.
  if (at > t.size() || t.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (foldCase(t[at + i]) != foldCase(prefix[i])) return false;
  }
  return true;
}

bool startsWith(const Text& t, const char* ascii) {
  size_t i = 0;
  for (; ascii[i]; ++i) {
    if (i >= t.size() || t[i] != static_cast<char32_t>(static_cast<unsigned char>(ascii[i]))) return false;
  }
  return true;
}

} // namespace veko::uritext
