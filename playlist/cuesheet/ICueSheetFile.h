#pragma once

#include <cstdint>

#include "playlist/cuesheet/ICueSheetTrack.h"
#include "veko/uri/IURI.h"

namespace playlist::cuesheet {

// One FILE entry of a cue sheet: the audio file, its tracks and the disc
// data written before it (REM DISCID, CATALOG, CDTEXTFILE).
class ICueSheetFile : public virtual veko::IBase {
public:
  // A null track is ignored.
  virtual void addTrackObject(ICueSheetTrack* track) = 0;
  virtual veko::P<ICueSheetTrack> addTrack() = 0;
  // A negative position or a null track does nothing.
  virtual void insertTrackObjectAt(int32_t position, ICueSheetTrack* track) = 0;
  virtual int32_t getTrackCount() = 0;
  // Null outside 0 to count-1.
  virtual veko::P<ICueSheetTrack> getTrack(int32_t position) = 0;
  virtual veko::P<veko::IURI> getUri() = 0;
  // Keeps a copy; the URI must not be null.
  virtual void setUri(veko::IURI* uri) = 0;
  virtual veko::String getDiscId() = 0;
  virtual void setDiscId(const veko::String& text) = 0;
  virtual veko::String getEAN() = 0;
  virtual void setEAN(const veko::String& text) = 0;
  virtual veko::String getCdTextFile() = 0;
  virtual void setCdTextFile(const veko::String& text) = 0;
};

} // namespace playlist::cuesheet
