#include "veko/containers/TFrailArray.h"

#include "veko/errors/CException.h"

namespace veko {

CFrailArrayTemplateBase::CFrailArrayTemplateBase() : storage(new Storage(10), adoptRef) {}

CFrailArrayTemplateBase::~CFrailArrayTemplateBase() = default;

int32_t CFrailArrayTemplateBase::getCount() const { return storage->getCount(); }

void CFrailArrayTemplateBase::clear() { storage->clear(); }

P<IFrailEnum> CFrailArrayTemplateBase::getEnum() { return P<IFrailEnum>(new CFrailEnum(storage), adoptRef); }

void CFrailArrayTemplateBase::addEntry(IBase* object, bool owned) { storage->add(PFrail<IBase>(object, owned)); }

bool CFrailArrayTemplateBase::removeEntry(IBase* object) {
  for (int32_t i = 0; i < storage->getCount(); ++i) {
    if ((*storage)[i].get() == object) {
      storage->removeAt(i);
      return true;
    }
  }
  return false;
}

IBase* CFrailArrayTemplateBase::getEntryObject(int32_t index) const {
  if (index < 0 || index >= storage->getCount()) return nullptr;
  return (*storage)[index].get();
}

CFrailArrayTemplateBase::CFrailEnum::CFrailEnum(const P<Storage>& storage) : storage(storage) {}

bool CFrailArrayTemplateBase::CFrailEnum::hasMore() { return position < storage->getCount(); }

int32_t CFrailArrayTemplateBase::CFrailEnum::getCount() { return storage->getCount(); }

PFrail<IBase> CFrailArrayTemplateBase::CFrailEnum::next() {
  if (position < 0 || position >= storage->getCount()) throw CEndOfEnumError(this);
  return (*storage)[position++];
}

void CFrailArrayTemplateBase::CFrailEnum::reset() { position = 0; }

} // namespace veko
