#pragma once

#include <vector>

#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/cuesheet/ICueSheetFile.h"
#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"

namespace veko {
class ITextFileWriter;
}

namespace playlist::cuesheet {

class CCueSheet;

// The FILE entry of the cue-sheet model: a copy of the file's URI (none in
// an entry made empty) and its tracks in order.
class CCueSheetFile;

// What the writing of one FILE entry passes on to the next. An entry holds
// the pregap of the next entry's first track when that pregap lies in it
// (the gaps-appended layout), or when it has no tracks of its own (a hidden
// track before track 1, ripped into a file of its own): after its own
// tracks it writes that track's TRACK line, texts and INDEX 00, the next
// entry its INDEX 01 on, the layout the reader takes back.
struct FileEntryChain {
  CCueSheetFile* next = nullptr;
  bool firstTrackOpened = false;
};

class CCueSheetFile : public veko::CObject, public virtual ICueSheetFile {
public:
  CCueSheetFile();
  explicit CCueSheetFile(const veko::IURI& uri);

  void addTrackObject(ICueSheetTrack* track) override;
  veko::P<ICueSheetTrack> addTrack() override;
  void insertTrackObjectAt(int32_t position, ICueSheetTrack* track) override;
  int32_t getTrackCount() override;
  veko::P<ICueSheetTrack> getTrack(int32_t position) override;
  // Removes the last track and hands it over; null without tracks.
  veko::P<ICueSheetTrack> takeLastTrack();
  veko::P<veko::IURI> getUri() override { return uri; }
  void setUri(veko::IURI* uri) override;
  veko::String getDiscId() override { return discId; }
  void setDiscId(const veko::String& text) override { discId = text; }
  veko::String getEAN() override { return ean; }
  void setEAN(const veko::String& text) override { ean = text; }
  veko::String getCdTextFile() override { return cdTextFile; }
  void setCdTextFile(const veko::String& text) override { cdTextFile = text; }

  // The FILE line and the TRACK blocks, numbered on from trackNumber
  // (which ends one past the last written track); false at an entry
  // without URI or tracks, or at a track that cannot be written.
  virtual bool writeFileEntry(veko::ITextFileWriter& writer, int32_t& trackNumber, const veko::IURI* baseFolder,
                              bool relativePaths);
  // The same under the people of the sheet's header, in a chain of entries.
  bool writeFileEntry(veko::ITextFileWriter& writer, int32_t& trackNumber, const veko::IURI* baseFolder,
                      bool relativePaths, const HeaderPeople& header, FileEntryChain& chain);
  // The sheet-level lines, from the sheet and this (first) entry.
  virtual bool writeSheetHeader(veko::ITextFileWriter& writer, CCueSheet* sheet);
  // The same, handing out the people the header names; the tracks come
  // from trackSource (the next entry when this one holds only a pregap).
  bool writeSheetHeader(veko::ITextFileWriter& writer, CCueSheet* sheet, HeaderPeople& header,
                        CCueSheetFile& trackSource);

private:
  // The track at a valid position as the writer's class; CCastError for
  // a track of another implementation.
  CCueSheetTrack* trackAt(int32_t position);
  // The first track of the next entry when this entry is to hold its
  // pregap; null otherwise.
  CCueSheetTrack* pregapHeldFor(CCueSheetFile* next);

  // Kept as tracks: a look-up needs no cast through the object's bases.
  std::vector<veko::P<ICueSheetTrack>> tracks;
  veko::P<veko::IURI> uri;
  veko::String discId;
  veko::String ean;
  veko::String cdTextFile;
};

// An entry for a copy of the URI, or for a native path (the path rules of
// lists written here and on Windows).
veko::P<ICueSheetFile> createCueSheetFile(const veko::IURI& uri);
veko::P<ICueSheetFile> createCueSheetFile(const veko::String& nativePath);
// An entry without URI.
veko::P<ICueSheetFile> createEmptyCueSheetFile();

CCueSheetFile* castToCueSheetFile(veko::IBase* object, bool recursive = true);

} // namespace playlist::cuesheet
