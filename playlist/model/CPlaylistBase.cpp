/*
 * Stores a playlist's items in one array that fills by two routes. addItem and insertItemAt check
 * the item for a usable URI and drop it silently otherwise; a loader queues items in pending
 * through appendItem, unchecked, and they show in the array once flushItems has run.
 */
#include "playlist/model/CPlaylistBase.h"

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"

namespace playlist {

using veko::String;

namespace {

bool hasUsableUri(IPlaylistItem* item) {
  if (!item) return false;
  veko::P<veko::IURI> uri = item->getUri();
  return uri && !uri->isEmpty();
}

} // namespace

CPlaylistBase::CPlaylistBase(int32_t c)
    : items(veko::CArray::create(10)), caps(c), album(String::emptyUTF8()), albumArtist(String::emptyUTF8()) {}

void CPlaylistBase::load(veko::IURI&) {
  throw veko::CMethodNotImplementedError(String::fromLatin1("Playlist base does not support any file action."), this);
}

void CPlaylistBase::flushItems() {
  if (pending.empty()) return;
  int32_t start = items->getCount();
  items->setCount(start + static_cast<int32_t>(pending.size()));
  for (size_t i = 0; i < pending.size(); ++i) items->setAt(start + static_cast<int32_t>(i), pending[i].get());
  pending.clear();
}

void CPlaylistBase::addItem(IPlaylistItem* item) {
  if (hasUsableUri(item)) items->add(item);
}

void CPlaylistBase::insertItemAt(int32_t index, IPlaylistItem* item) {
  // The count itself is no valid index: with three items 0 to 2 work, and an empty playlist takes
  // nothing here.
  if (index < 0 || index >= items->getCount() || !hasUsableUri(item)) return;
  items->insert(index, item);
}

} // namespace playlist
