#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "freedb/CFreeDBDiscInfo.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace ced {

// One track of an audio disc or one entry of a data disc's root folder.
// Sizes are -1 and durations -1.0 when unknown.
class IDiscItem : public virtual veko::IBase {
public:
  virtual wxString getTitle() = 0;
  virtual void setTitle(const wxString& text) = 0;
  virtual wxString getPerformer() = 0;
  virtual void setPerformer(const wxString& text) = 0;
  virtual wxString getSongwriter() = 0;
  virtual void setSongwriter(const wxString& text) = 0;
  virtual wxString getComposer() = 0;
  virtual void setComposer(const wxString& text) = 0;
  virtual wxString getArranger() = 0;
  virtual void setArranger(const wxString& text) = 0;
  virtual wxString getMessage() = 0;
  virtual void setMessage(const wxString& text) = 0;
  virtual int64_t getSize() = 0;
  virtual void setSize(int64_t bytes) = 0;
  virtual double getDuration() = 0;
  virtual void setDuration(double seconds) = 0;
  virtual bool isFolder() = 0;
  virtual void setFolder(bool folder) = 0;
  virtual wxFileName getFileName() = 0;
  virtual void setFileName(const wxFileName& name) = 0;
  virtual bool isMp3() = 0;
  virtual bool isPlaylist() = 0;
};

// The disc in a drive: its kinds of content, texts, picture and items.
class IDisc : public virtual veko::IBase {
public:
  virtual bool hasAudio() = 0;
  virtual bool hasVideo() = 0;
  virtual bool hasData() = 0;
  virtual bool isMp3Disc() = 0;
  virtual int getItemCount() = 0;
  virtual veko::P<IDiscItem> getItem(int index) = 0;
  virtual void readItems() = 0;
  virtual bool hasTrackTitles() = 0;
  // The lookup record of an audio disc; null for other discs.
  virtual veko::P<freedb::CFreeDBDiscInfo> createCddbDiscInfo() = 0;
  virtual wxString getTitle() = 0;
  virtual void setTitle(const wxString& text) = 0;
  virtual wxString getPerformer() = 0;
  virtual void setPerformer(const wxString& text) = 0;
  virtual wxString getSongwriter() = 0;
  virtual void setSongwriter(const wxString& text) = 0;
  virtual wxString getComposer() = 0;
  virtual void setComposer(const wxString& text) = 0;
  virtual wxString getArranger() = 0;
  virtual void setArranger(const wxString& text) = 0;
  virtual wxString getMessage() = 0;
  virtual void setMessage(const wxString& text) = 0;
  // Owned by the disc; null when it has none.
  virtual wxBitmap* getPicture() = 0;
  virtual void setPicture(const wxBitmap& picture) = 0;
};

class IDrive : public virtual veko::IBase {
public:
  // Null when the drive holds no disc; the same disc until the discs are closed.
  virtual veko::P<IDisc> openDisc() = 0;
  virtual wxString getPath() = 0;
  virtual wxString getId() = 0;
  virtual wxString getDisplayName() = 0;
};

class IDiscAccess : public virtual veko::IBase {
public:
  virtual int getDriveCount() = 0;
  virtual veko::P<IDrive> getDrive(int index) = 0;
  // By path, ignoring case; null when none matches.
  virtual veko::P<IDrive> findDrive(const wxString& path) = 0;
  virtual void closeDiscs() = 0;
};

} // namespace ced
