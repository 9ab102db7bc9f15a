/*
 * Reads several enumerators as if they were one. Both public classes leave the position, the count
 * and the lock to MultiEnumWalk and differ only in the element type and error text. Both hasMore
 * and the next calls find the current sub through advance, so next works without a hasMore before
 * it.
 */
#include "veko/containers/CMultiEnum.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/text/Localize.h"

namespace veko {

namespace enums {

void MultiEnumWalk::add(IConstEnum* sub, IBase* owner, const char* key, const char* text) {
  // Tested before the null check, so after locking even a null sub throws.
  if (locked) throw CInvalidObjectStateError(localize(key, text), owner);
  if (!sub) return;
  subs.add(sub);
  int32_t count = sub->getCount();
  // Unknown is sticky: counts 2 and 3 give 5, a following -1 makes the total -1, and a later 4
  // leaves it there.
  total = (total == -1 || count == -1) ? -1 : total + count;
}

IConstEnum* MultiEnumWalk::advance() {
  locked = true;
  if (current && !current->hasMore()) {
    current.reset();
    ++index;
  }
  // Skips subs that have nothing to give. With an empty sub before a filled one, index goes from 0
  // to 1 and stops; once it equals the number of subs, each further call returns null.
  while (!current && index < subs.getCount()) {
    current = castTo<IConstEnum>(subs.getAt(index));
    if (current && current->hasMore()) break;
    // Drops the pointer only; the sub's own position is untouched.
    current.reset();
    ++index;
  }
  return current.get();
}

int32_t MultiEnumWalk::getCount() {
  // Locks because a later add would make the reported count wrong. The total covers all subs and
  // does not shrink as elements are read.
  locked = true;
  return total;
}

void MultiEnumWalk::reset() {
  locked = true;
  index = 0;
  current.reset();
}

} // namespace enums

P<CMultiEnum> CMultiEnum::create() { return P<CMultiEnum>(new CMultiEnum(), adoptRef); }

void CMultiEnum::add(IEnum* sub) {
  walk.add(sub, this, "veko.CMultiEnum.addLocked",
           "No more sub enums can be added to a multi enum after one of its IEnum methods has been called.");
}

bool CMultiEnum::hasMore() { return walk.advance() != nullptr; }

int32_t CMultiEnum::getCount() { return walk.getCount(); }

// Every sub was added as an IEnum.
P<IBase> CMultiEnum::next() {
  IConstEnum* current = walk.advance();
  if (!current) throw CEndOfEnumError(this);
  return checkedCastTo<IEnum>(current)->next();
}

PC<IBase> CMultiEnum::nextConst() { return next(); }

void CMultiEnum::reset() { walk.reset(); }

P<CConstMultiEnum> CConstMultiEnum::create() { return P<CConstMultiEnum>(new CConstMultiEnum(), adoptRef); }

void CConstMultiEnum::add(IConstEnum* sub) {
  walk.add(sub, this, "veko.CConstMultiEnum.addLocked",
           "No more sub enums can be added to a multi enum after one of its IConstEnum methods has been called.");
}

bool CConstMultiEnum::hasMore() { return walk.advance() != nullptr; }

int32_t CConstMultiEnum::getCount() { return walk.getCount(); }

PC<IBase> CConstMultiEnum::nextConst() {
  IConstEnum* current = walk.advance();
  if (!current) throw CEndOfEnumError(this);
  return current->nextConst();
}

void CConstMultiEnum::reset() { walk.reset(); }

} // namespace veko
