#include "playlist/model/CPlaylistItem.h"

#include <utility>

#include "veko/errors/CException.h"

namespace playlist {

using veko::String;

CPlaylistItem::CPlaylistItem() : title(String::emptyUTF8()), album(String::emptyUTF8()), artist(String::emptyUTF8()) {}

CPlaylistItem::CPlaylistItem(const veko::IURI& u, const String& t) : CPlaylistItem(u, t, -1) {}

CPlaylistItem::CPlaylistItem(const veko::IURI& u, const String& t, double d)
    : uri(u.clone()), title(t), duration(d), album(String::emptyUTF8()), artist(String::emptyUTF8()) {}

CPlaylistItem::CPlaylistItem(veko::P<veko::IURI> owned, const String& t, double d)
    : uri(std::move(owned)), title(t), duration(d), album(String::emptyUTF8()), artist(String::emptyUTF8()) {}

void CPlaylistItem::setUri(veko::IURI* u) {
  if (!u) throw veko::CInvalidArgError(String::fromLatin1("uri"), String::fromLatin1("CPlaylistItem::setUri"), this);
  uri = u->clone();
}

veko::P<IPlaylistItem> createPlaylistItem(const veko::IURI& uri, const String& title, double duration) {
  return veko::P<IPlaylistItem>(new CPlaylistItem(uri, title, duration), veko::adoptRef);
}

veko::P<IPlaylistItem> createPlaylistItemOwning(veko::P<veko::IURI> uri, const String& title, double duration) {
  return veko::P<IPlaylistItem>(new CPlaylistItem(std::move(uri), title, duration), veko::adoptRef);
}

} // namespace playlist
