#pragma once

#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/Cast.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"

namespace veko::test {

// A named object that records its own destruction.
class CNamed : public CObject {
public:
  explicit CNamed(std::string name, int* destroyed = nullptr) : name(std::move(name)), destroyed(destroyed) {}
  ~CNamed() override {
    if (destroyed) ++*destroyed;
  }
  String toString() override { return String::fromLatin1(name.c_str()); }
  const std::string name;

private:
  int* destroyed;
};

inline P<CNamed> named(const std::string& name, int* destroyed = nullptr) {
  return P<CNamed>(new CNamed(name, destroyed), adoptRef);
}

inline std::string nameOf(const IBase* obj) {
  if (!obj) return "-";
  auto* n = dynamic_cast<const CNamed*>(obj);
  if (n) return n->name;
  if (IString* s = castTo<IString>(const_cast<IBase*>(obj))) return String(s).toStdString();
  return const_cast<IBase*>(obj)->toString().toStdString();
}

// The elements of an array as one text, "-" for null: "A,B,C".
inline std::string joined(IArray& array) {
  std::string out;
  for (int32_t i = 0; i < array.getCount(); ++i) {
    if (i) out += ",";
    out += nameOf(array.getAt(i));
  }
  return out;
}

// What an enumerator yields, until hasMore is false.
inline std::string drained(IConstEnum& e) {
  std::string out;
  bool first = true;
  while (e.hasMore()) {
    if (!first) out += ",";
    first = false;
    out += nameOf(e.nextConst().get());
  }
  return out;
}

// An enumerator over given objects that may hide its count, or claim more
// elements than it has.
class CListEnum : public CObject, public virtual IEnum {
public:
  CListEnum(std::vector<P<IBase>> items, int32_t claimedCount) : items(std::move(items)), claimed(claimedCount) {}
  bool hasMore() override { return position < items.size(); }
  int32_t getCount() override { return claimed; }
  PC<IBase> nextConst() override { return next(); }
  void reset() override { position = 0; }
  P<IBase> next() override;

private:
  std::vector<P<IBase>> items;
  int32_t claimed;
  size_t position = 0;
};

} // namespace veko::test
