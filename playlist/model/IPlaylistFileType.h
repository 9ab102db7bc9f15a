#pragma once

#include "playlist/model/IPlaylist.h"
#include "veko/files/IFileType.h"

namespace playlist {

// One playlist format. Its display name is the file type's display name.
class IPlaylistFileType : public virtual veko::IFileType {
public:
  // A new playlist read from the URI; reading failures leave as exceptions.
  virtual veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) = 0;
  virtual void savePlaylist(IPlaylist* playlist, veko::IURI& uri) = 0;
  // ".m3u8", "m3u8" and ".M3U8" all name the same extension.
  virtual bool isExtensionSupported(const veko::String& extension) = 0;
  // The extension array itself (Strings with their leading "."). Named
  // apart from the file type's enumeration of the same extensions.
  virtual veko::P<veko::IArray> getExtensionArray() = 0;
};

} // namespace playlist
