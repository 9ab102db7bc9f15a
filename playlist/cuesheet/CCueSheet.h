#pragma once

#include "playlist/cuesheet/ICueSheetFile.h"
#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"

namespace playlist::cuesheet {

// A cue sheet in memory: the sheet-level TITLE, PERFORMER and SONGWRITER
// (album, album artist, album writer) and the FILE entries. Reading is
// tolerant: unknown lines are skipped, misplaced ones logged as warnings
// under "CCueSheet". Writing produces UTF-8 with a byte-order mark and
// CR LF line ends.
class CCueSheet : public veko::CObject {
public:
  CCueSheet();
  // The empty sheet, then load; a failing load leaves by its exception.
  CCueSheet(veko::IURI& uri, bool splitIndexes);

  // Adds what the text at the URI holds. In split mode every INDEX 02 and
  // higher becomes a track of its own.
  void load(veko::IURI& uri, bool splitIndexes);
  // True when every entry and track was written. The whole text is built
  // first: a sheet that cannot be written in full leaves the old file.
  bool save(veko::IURI& uri, bool relativePaths);

  veko::P<veko::IURI> getUri() { return uri; }
  veko::String getAlbum() { return album; }
  void setAlbum(const veko::String& text) { album = text; }
  veko::String getAlbumArtist() { return albumArtist; }
  void setAlbumArtist(const veko::String& text) { albumArtist = text; }
  veko::String getAlbumWriter() { return albumWriter; }
  void setAlbumWriter(const veko::String& text) { albumWriter = text; }

  int32_t getFileCount();
  veko::P<ICueSheetFile> getFile(int32_t position);
  void addFileObject(ICueSheetFile* file);
  // Null for an empty or folder URI.
  veko::P<ICueSheetFile> addFile(const veko::IURI& uri);
  // Null for an empty path.
  veko::P<ICueSheetFile> addFileByNativePath(const veko::String& path);
  void insertFileObjectAt(int32_t position, ICueSheetFile* file);

private:
  veko::P<veko::IURI> uri;
  veko::String album;
  veko::String albumArtist;
  veko::String albumWriter;
  veko::P<veko::IArray> files;
};

} // namespace playlist::cuesheet
