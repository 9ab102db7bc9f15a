/*
 * Holds a playlist entry whose URI lives in one of two forms: a compact packed value, or a counted
 * object in the atomic uri. Constructors and setUri store one form; getUri turns a packed one into
 * an object on first use and hands out that same object until setUri replaces it. Texts pass
 * through ownText on their way in.
 */
#include "playlist/model/CPlaylistItem.h"

#include <utility>

#include "playlist/model/PlaylistEntries.h"
#include "veko/errors/CException.h"

namespace playlist {

using veko::String;

CPlaylistItem::CPlaylistItem() : title(String::emptyUTF8()), album(String::emptyUTF8()), artist(String::emptyUTF8()) {}

CPlaylistItem::CPlaylistItem(const veko::IURI& u, const String& t) : CPlaylistItem(u, t, -1) {}

CPlaylistItem::CPlaylistItem(const veko::IURI& u, const String& t, double d)
    : title(ownText(t)), duration(d), album(String::emptyUTF8()), artist(String::emptyUTF8()) {
  keepCopyOf(u);
}

CPlaylistItem::CPlaylistItem(veko::P<veko::IURI> owned, const String& t, double d)
    : title(ownText(t)), duration(d), album(String::emptyUTF8()), artist(String::emptyUTF8()) {
  keep(std::move(owned));
}

CPlaylistItem::~CPlaylistItem() { dropUri(); }

void CPlaylistItem::setTitle(const String& t) { title = ownText(t); }
void CPlaylistItem::setAlbum(const String& a) { album = ownText(a); }
void CPlaylistItem::setArtist(const String& a) { artist = ownText(a); }

void CPlaylistItem::dropUri() {
  if (veko::IURI* made = uri.exchange(nullptr)) made->release();
  // The packed form goes too, or the next getUri could build the old URI again.
  packedUri = veko::PackedURI();
}

void CPlaylistItem::keep(veko::P<veko::IURI> own) {
  auto* plain = dynamic_cast<veko::CURI*>(own.get());
  // Packed only when no one else could still change it.
  if (plain && plain->getRefCount() == 1) {
    packedUri = plain->pack();
  } else {
    // detach hands the reference to the raw pointer, and dropUri releases it later. The slot must
    // be null at this point, as store releases nothing.
    uri.store(own.detach());
  }
}

void CPlaylistItem::keepCopyOf(const veko::IURI& given) {
  if (const auto* plain = dynamic_cast<const veko::CURI*>(&given)) {
    packedUri = plain->pack();
  } else {
    uri.store(given.clone().detach());
  }
}

veko::P<veko::IURI> CPlaylistItem::getUri() {
  if (veko::IURI* made = uri.load(std::memory_order_acquire)) return made;
  veko::P<veko::IURI> fresh = veko::CURI::unpack(packedUri);
  if (!fresh) return nullptr;
  // The first one made is the item's; a thread that lost the race takes it.
  veko::IURI* expected = nullptr;
  // On failure the exchange puts the winner's pointer into expected, and fresh is let go on
  // return.
  if (!uri.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return expected;
  // The slot needs a reference of its own, apart from the one returned to the caller.
  fresh->addRef();
  return fresh;
}

void CPlaylistItem::setUri(veko::IURI* u) {
  // Checked before dropUri, so a refused null leaves the old URI in place.
  if (!u) throw veko::CInvalidArgError(String::fromLatin1("uri"), String::fromLatin1("CPlaylistItem::setUri"), this);
  dropUri();
  keepCopyOf(*u);
}

veko::P<IPlaylistItem> createPlaylistItem(const veko::IURI& uri, const String& title, double duration) {
  return veko::P<IPlaylistItem>(new CPlaylistItem(uri, title, duration), veko::adoptRef);
}

veko::P<IPlaylistItem> createPlaylistItemOwning(veko::P<veko::IURI> uri, const String& title, double duration) {
  return veko::P<IPlaylistItem>(new CPlaylistItem(std::move(uri), title, duration), veko::adoptRef);
}

} // namespace playlist
