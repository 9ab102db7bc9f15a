/*
 * Keeps a list of file extensions and carries it over a stream. add is the way in that normalises
 * and compares entries, while deserialize appends strings directly, so it relies on the writer's
 * list being in order already.
 */
#include "qmx2/plugin/CPluginExtensions.h"

#include "qmx2/common/OwnedText.h"
#include "veko/errors/CException.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::common {

veko::P<CPluginExtensions> createPluginExtensions() { return veko::makeP<CPluginExtensions>(); }

int32_t CPluginExtensions::getCount() { return static_cast<int32_t>(extensions.size()); }

veko::String CPluginExtensions::getExtension(int32_t index) {
  // With three entries, indexes 0 to 2 are valid.
  if (index < 0 || index >= getCount()) {
    throw veko::CInvalidArgError(veko::String::fromLatin1("index"), veko::String::fromLatin1("getExtension"), this);
  }
  return extensions[static_cast<size_t>(index)];
}

// Entries are stored in lower case, so comparing the lowered text finds duplicates in any case:
// after "AVI", adding "avi" returns false.
bool CPluginExtensions::add(const veko::String& extension) {
  veko::String lower = ownedText(extension).toLowerCase();
  for (const veko::String& e : extensions) {
    if (e.equals(lower)) return false;
  }
  extensions.push_back(lower);
  return true;
}

// The count must go first, since deserialize uses it to know how many strings follow.
void CPluginExtensions::serialize(veko::IDataOutStream* out) {
  out->writeInt32(getCount());
  for (const veko::String& e : extensions) out->writeString(e);
}

bool CPluginExtensions::deserialize(veko::IDataInStream* in) {
  int32_t count = in->readInt32();
  // No room is reserved from the count: a damaged count costs only what the
  // stream really delivers.
  for (int32_t i = 0; i < count; ++i) extensions.push_back(ownedText(in->readString()));
  return true;
}

} // namespace qmx2::common
