/*
 * Serves a block from the shared audio ring when one can be carved for the calling thread, else
 * from the fallback manager; clearing and the cached size concern the fallback alone.
 */
#include "qmx2/remote/CRingMemoryManager.h"

#include "qmx2/remote/CAudioRingProducer.h"
#include "veko/memory/IMemoryBlock.h"

namespace qmx2::common {

CRingMemoryManager::CRingMemoryManager(veko::IMemoryManager* f) : fallback(f) {}

veko::P<veko::IMemoryBlock> CRingMemoryManager::getBlock(int32_t size) {
  if (veko::P<veko::IMemoryBlock> carved = CAudioRingProducer::carveForCurrentThread(size)) return carved;
  return fallback->getBlock(size);
}

void CRingMemoryManager::clear() { fallback->clear(); }

uint32_t CRingMemoryManager::getCachedSize() { return fallback->getCachedSize(); }

} // namespace qmx2::common
