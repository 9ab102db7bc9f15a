/*
 * Turns a JSON value into ASCII text, once in C++ and once in page script, so that a test can
 * compare the two as strings. One describe walks html::js values and the other the base library's
 * variants; both recurse through arrays and objects and share the helpers for numbers, strings and
 * joining. DescribeScript must be evaluated in the engine before its probe or rewrite is called. A
 * change of format has to be made in the script and in the helpers together.
 */
#pragma once

// One description of a JSON value for the program and for page script:
// numbers by their bits, strings by their UTF-16 units, object members
// sorted by their descriptions, so that two readers' values compare as text.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "html/js/BasicObject.h"
#include "html/js/Primitive.h"
#include "veko/base/Cast.h"
#include "veko/text/IString.h"
#include "veko/values/CVariant.h"

namespace html::test {

// describe(value) in page script.
inline const char* const DescribeScript = R"JS(
function bits(v) {
  const f = new Float64Array([v]);
  const u = new Uint32Array(f.buffer);
  return u[1].toString(16) + "." + u[0].toString(16);
}
function describe(v) {
  if (v === null) return "null";
  if (typeof v === "boolean") return String(v);
  if (typeof v === "number") return "n:" + bits(v);
  if (typeof v === "string") {
    const units = [];
    for (let i = 0; i < v.length; i++) units.push(v.charCodeAt(i).toString(16));
    return "s:" + units.join(",");
  }
  if (Array.isArray(v)) return "[" + v.map(describe).join(";") + "]";
  return "{" + Object.keys(v).map(k => describe(k) + "=" + describe(v[k])).sort().join(";") + "}";
}
function probe(t) {
  try { return describe(JSON.parse(t)); } catch (e) { return "error"; }
}
function rewrite(t) {
  try { return JSON.stringify(JSON.parse(t)); } catch (e) { return "error"; }
}
)JS";

// High word first and without padding, as the script's toString(16) gives it: 1 is "n:3ff00000.0"
// and -0 is "n:80000000.0", so the two zeros stay apart.
inline std::string bitsText(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[40];
  std::snprintf(text, sizeof text, "n:%x.%x", static_cast<unsigned>(bits >> 32), static_cast<unsigned>(bits));
  return text;
}

// A null string reads like an empty one, "s:". Text in another encoding is widened first, so the
// units match what charCodeAt returns: "ab" gives "s:61,62".
inline std::string unitsText(const veko::String& text) {
  if (text.isNull()) return "s:";
  veko::String wide = text->getEncodingId() == veko::EncodingUTF16 ? text : text.toWChar();
  const auto* units = reinterpret_cast<const char16_t*>(wide->getData());
  std::string out = "s:";
  for (int32_t i = 0; i < wide->getByteLength() / 2; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%x", i ? "," : "", static_cast<unsigned>(units[i]));
    out += hex;
  }
  return out;
}

// The list is taken by value, so sorting leaves the caller's copy alone. Descriptions are ASCII,
// so this byte order agrees with the script's sort().
inline std::string joined(std::vector<std::string> parts, bool sorted) {
  if (sorted) std::sort(parts.begin(), parts.end());
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
  return out;
}

inline std::string describe(html::js::Value* v) {
  if (!v || veko::castTo<html::js::Null>(v)) return "null";
  if (auto* b = veko::castTo<html::js::Boolean>(v)) return b->getValue() ? "true" : "false";
  if (auto* n = veko::castTo<html::js::Number>(v)) return bitsText(n->getValue());
  if (auto* s = veko::castTo<html::js::String>(v)) return unitsText(s->getText());
  if (auto* a = veko::castTo<html::js::Array>(v)) {
    std::vector<std::string> parts;
    for (int32_t i = 0; i < a->length(); ++i) parts.push_back(describe(a->getAt(i).get()));
    return "[" + joined(parts, false) + "]";
  }
  auto* o = veko::castTo<html::js::Object>(v);
  std::vector<std::string> parts;
  for (const veko::String& name : o->getMemberNames()) {
    veko::P<html::js::Value> member = o->getMember(name).getValue();
    // A function has no JSON form and the script's describe has no case for one, so the member is
    // left out.
    if (veko::castTo<html::js::Function>(member.get())) continue;
    parts.push_back(unitsText(name) + "=" + describe(member.get()));
  }
  // Sorting makes the order of the members irrelevant; {"a":1} gives "{s:61=n:3ff00000.0}".
  return "{" + joined(parts, true) + "}";
}

inline std::string describe(veko::IVariant* v) {
  if (!v || veko::castTo<veko::CVariantNull>(v)) return "null";
  if (auto* b = veko::castTo<veko::CVariantBoolean>(v)) return b->getValue() ? "true" : "false";
  // Integers as the doubles page script reads: both round to nearest.
  if (auto* i = veko::castTo<veko::CVariantInt64>(v)) return bitsText(static_cast<double>(i->getValue()));
  // 9007199254740993 lies halfway between two doubles and becomes 9007199254740992 here as in the
  // engine. An integer has no -0, so that text gives "n:0.0" when it was read as one.
  if (auto* u = veko::castTo<veko::CVariantUInt64>(v)) return bitsText(static_cast<double>(u->getValue()));
  if (auto* d = veko::castTo<veko::CVariantDouble>(v)) return bitsText(d->getValue());
  if (auto* s = veko::castTo<veko::CVariantString>(v)) return unitsText(s->getValue());
  if (auto* a = veko::castTo<veko::CVariantArray>(v)) {
    std::vector<std::string> parts;
    a->forEach([&](veko::IVariant* element) { parts.push_back(describe(element)); });
    return "[" + joined(parts, false) + "]";
  }
  std::vector<std::string> parts;
  // Only a map may be left here, as the cast result is used at once; another kind of variant needs
  // its own branch above.
  veko::castTo<veko::CVariantMap>(v)->forEach([&](veko::IString& key, veko::IVariant* value) {
    parts.push_back(unitsText(veko::String(&key)) + "=" + describe(value));
  });
  return "{" + joined(parts, true) + "}";
}

} // namespace html::test
