#pragma once

#include <utility>
#include <vector>

#include "playlist/cuesheet/ICueSheetTrack.h"
#include "veko/base/CObject.h"

namespace veko {
class ITextFileWriter;
}

namespace playlist::cuesheet {

// The track of the cue-sheet model. A new track holds INDEX 00 and INDEX
// 01, both empty; the index list never shrinks.
// The performer and songwriter of a sheet's header, which a reader gives
// every track that names none of its own.
struct HeaderPeople {
  veko::String performer;
  veko::String songwriter;
};

class CCueSheetTrack : public veko::CObject, public virtual ICueSheetTrack {
public:
  CCueSheetTrack();
  // A copy of the texts and indexes with a count of its own.
  CCueSheetTrack(const CCueSheetTrack& other);

  bool hasPregap() override;
  int32_t getIndexCount() override;
  veko::String getIndexText(int32_t n) override;
  void setIndexText(int32_t n, const veko::String& text) override;
  double getIndex(int32_t n) override;
  void setIndex(int32_t n, double seconds) override;
  double getSourceStartTime() override;
  void setSourceStartTime(double seconds) override;
  veko::String getTitle() override { return title; }
  void setTitle(const veko::String& text) override { title = text; }
  veko::String getAlbum() override { return album; }
  void setAlbum(const veko::String& text) override { album = text; }
  veko::String getPerformer() override { return performer; }
  void setPerformer(const veko::String& text) override { performer = text; }
  veko::String getGenre() override { return genre; }
  void setGenre(const veko::String& text) override { genre = text; }
  veko::String getDate() override { return date; }
  void setDate(const veko::String& text) override { date = text; }
  veko::String getSongwriter() override { return songwriter; }
  void setSongwriter(const veko::String& text) override { songwriter = text; }
  veko::P<ICueSheetTrack> clone(bool withIndexes) override;
  veko::P<CCueSheetTrack> copy(bool withIndexes);

  // A reader's values move in: a track read is made of new texts.
  void setIndexText(int32_t n, veko::String&& text);
  void setTitle(veko::String&& text) { title = std::move(text); }
  void setPerformer(veko::String&& text) { performer = std::move(text); }
  void setGenre(veko::String&& text) { genre = std::move(text); }
  void setDate(veko::String&& text) { date = std::move(text); }
  void setSongwriter(veko::String&& text) { songwriter = std::move(text); }

  // The TRACK block; false, with nothing written, for a track without
  // title or INDEX 01.
  virtual bool writeTrack(veko::ITextFileWriter& writer, int32_t number, bool withPeople);
  // The same under the sheet-level people of the header.
  bool writeTrack(veko::ITextFileWriter& writer, int32_t number, bool withPeople, const HeaderPeople& header);
  // The track has what writeTrack needs: a title, INDEX 01, no index text
  // that would break its line.
  bool isWritable() const;
  // The two halves of a track whose pregap stands in the FILE before its
  // own (the gaps-appended layout): the TRACK line, its texts and, with
  // `withPregap`, INDEX 00; then INDEX 01 and the further indexes.
  void writeTrackHead(veko::ITextFileWriter& writer, int32_t number, bool withPeople, const HeaderPeople& header,
                      bool withPregap);
  void writeTrackStart(veko::ITextFileWriter& writer);

  // INDEX 00 is a time of the FILE before the track's own, where the track
  // starts at INDEX 01 (the gaps-appended layout): the track is written
  // back so, and its source starts at INDEX 01.
  bool isPregapInPreviousFile() const { return pregapInPreviousFile; }
  void setPregapInPreviousFile(bool inPrevious) { pregapInPreviousFile = inPrevious; }

private:
  CCueSheetTrack(const CCueSheetTrack& other, bool withIndexes);
  // The index slot n, the list grown to hold it; null above the bound.
  veko::String* indexSlot(int32_t n);

  std::vector<veko::String> indexes;
  bool pregapInPreviousFile = false;
  veko::String title;
  veko::String album;
  veko::String performer;
  veko::String genre;
  veko::String date;
  veko::String songwriter;
};

// An empty track; the other forms set the album, then the performer.
veko::P<ICueSheetTrack> createCueSheetTrack();
veko::P<ICueSheetTrack> createCueSheetTrack(const veko::String& album);
veko::P<ICueSheetTrack> createCueSheetTrack(const veko::String& album, const veko::String& performer);

// The implementation class behind an object, or null.
CCueSheetTrack* castToCueSheetTrack(veko::IBase* object, bool recursive = true);

} // namespace playlist::cuesheet
