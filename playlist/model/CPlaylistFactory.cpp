/*
 * Picks the playlist format for a URI by its extension and hands the work to it. The constructor
 * fills one list of format objects, findFileType walks it from the front, and loading, saving and
 * the support check all go through that search, so they agree on the format. The file's content
 * plays no part in the choice.
 */
#include "playlist/model/CPlaylistFactory.h"

#include "playlist/cue/CCueFileType.h"
#include "playlist/m3u/CM3uFileType.h"
#include "playlist/model/CPlaylistBase.h"
#include "playlist/pls/CPlsFileType.h"
#include "playlist/xml/CITunesFileType.h"
#include "playlist/xml/CWplFileType.h"
#include "playlist/xml/CXspfFileType.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"

namespace playlist {

using veko::P;

namespace {

template <class T>
void addType(veko::IArray& list) {
  P<IPlaylistFileType> type(new T(), veko::adoptRef);
  list.add(type.get());
}

P<CPlaylistFactory>& makePlaylistFactory(P<CPlaylistFactory>& out) {
  out = P<CPlaylistFactory>(new CPlaylistFactory(), veko::adoptRef);
  return out;
}

} // namespace

CPlaylistFactory::CPlaylistFactory() : fileTypes(veko::CArray::create(10)) {
  addType<CM3uFileType>(*fileTypes);
  addType<CWplFileType>(*fileTypes);
  addType<CITunesFileType>(*fileTypes);
  addType<CXspfFileType>(*fileTypes);
  addType<CPlsFileType>(*fileTypes);
  addType<CCueFileType>(*fileTypes);
}

P<IPlaylistFileType> CPlaylistFactory::findFileType(const veko::IURI& uri) {
  veko::String extension = uri.getExtension();
  // Without an extension the search runs on empty text, which CPlaylistFileTypeBase compares as a
  // lone ".".
  if (extension.isNull()) extension = veko::String::emptyUTF8();
  for (int32_t i = 0; i < fileTypes->getCount(); ++i) {
    IPlaylistFileType* type = veko::castTo<IPlaylistFileType>(fileTypes->getAt(i));
    if (type && type->isExtensionSupported(extension)) return type;
  }
  return nullptr;
}

P<IPlaylist> CPlaylistFactory::loadPlaylist(veko::IURI& uri) {
  P<IPlaylistFileType> type = findFileType(uri);
  return type ? type->loadPlaylist(uri) : nullptr;
}

bool CPlaylistFactory::savePlaylist(IPlaylist* playlist, veko::IURI& uri) {
  P<IPlaylistFileType> type = findFileType(uri);
  if (!type) return false;
  type->savePlaylist(playlist, uri);
  // True means that a format was found, not that a file was written: the PLS writer, for one,
  // returns without writing when no entry has a location.
  return true;
}

bool CPlaylistFactory::isPlaylistSupported(const veko::IURI& uri) { return findFileType(uri) != nullptr; }

P<IPlaylist> CPlaylistFactory::getEmptyPlaylist() { return P<IPlaylist>(new CPlaylistBase(3), veko::adoptRef); }

P<CPlaylistFactory> getPlaylistFactory() {
  // Static, so that each call passes the same key address and gets the same factory.
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CPlaylistFactory>(&key, &makePlaylistFactory);
}

} // namespace playlist
