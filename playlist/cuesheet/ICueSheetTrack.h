#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace playlist::cuesheet {

// A cue sheet numbers indexes 0 to 99.
constexpr int32_t MaxIndexNumber = 99;

// One TRACK of a cue sheet. Index n is INDEX n, held as its mm:ss:ff text
// (75 frames a second); times are seconds. Reading the start prefers INDEX
// 00, setting it always sets INDEX 01.
class ICueSheetTrack : public virtual veko::IBase {
public:
  virtual bool hasPregap() = 0;
  virtual int32_t getIndexCount() = 0;
  // The empty text outside 0 to count-1.
  virtual veko::String getIndexText(int32_t n) = 0;
  // Grows the list as needed; an n outside 0 to MaxIndexNumber does
  // nothing.
  virtual void setIndexText(int32_t n, const veko::String& text) = 0;
  // -1 outside the list or for an empty or malformed text.
  virtual double getIndex(int32_t n) = 0;
  virtual void setIndex(int32_t n, double seconds) = 0;
  virtual double getSourceStartTime() = 0;
  virtual void setSourceStartTime(double seconds) = 0;
  virtual veko::String getTitle() = 0;
  virtual void setTitle(const veko::String& text) = 0;
  virtual veko::String getAlbum() = 0;
  virtual void setAlbum(const veko::String& text) = 0;
  virtual veko::String getPerformer() = 0;
  virtual void setPerformer(const veko::String& text) = 0;
  virtual veko::String getGenre() = 0;
  virtual void setGenre(const veko::String& text) = 0;
  virtual veko::String getDate() = 0;
  virtual void setDate(const veko::String& text) = 0;
  virtual veko::String getSongwriter() = 0;
  virtual void setSongwriter(const veko::String& text) = 0;
  // A new track with the same texts, and the index texts when asked.
  virtual veko::P<ICueSheetTrack> clone(bool withIndexes) = 0;
};

} // namespace playlist::cuesheet
