/*
 * Plays a disc for tests: a test fills the public fields directly, and the overrides hand back
 * what they hold. Only the title and picture setters store their value; the other text setters
 * drop it, and their getters return empty text.
 */
#pragma once

#include <vector>

#include "ced/disc/CAnvil.h"
#include "ced/disc/DiscInterfaces.h"
#include "veko/base/CObject.h"

namespace cedtest {

// A disc whose kinds, texts, items and lookup record a test sets.
class CFakeDisc : public veko::CObject, public virtual ced::IDisc {
public:
  // An item as the engine would give it.
  static veko::P<ced::CAnvilDiscItem> item(const wxString& title, const wxString& file = {}, int64_t bytes = -1,
                                           double seconds = -1.0) {
    auto made = veko::makeP<ced::CAnvilDiscItem>(0);
    made->setTitle(title);
    // Without a file the item keeps the file name it was made with.
    if (!file.empty()) made->setFileName(wxFileName(file));
    made->setSize(bytes);
    made->setDuration(seconds);
    return made;
  }

  bool hasAudio() override { return audio; }
  bool hasVideo() override { return video; }
  bool hasData() override { return data; }
  bool isMp3Disc() override { return false; }
  int getItemCount() override { return int(items.size()); }
  // The index must lie from 0 to getItemCount() - 1.
  veko::P<ced::IDiscItem> getItem(int index) override { return items[size_t(index)]; }
  // Does nothing, so items a test has put in place survive the call.
  void readItems() override {}
  bool hasTrackTitles() override { return false; }
  // Hands out the info field itself on each call, creating nothing.
  veko::P<freedb::CFreeDBDiscInfo> createCddbDiscInfo() override { return info; }
  wxString getTitle() override { return title; }
  void setTitle(const wxString& text) override { title = text; }
  wxString getPerformer() override { return {}; }
  void setPerformer(const wxString&) override {}
  wxString getSongwriter() override { return {}; }
  void setSongwriter(const wxString&) override {}
  wxString getComposer() override { return {}; }
  void setComposer(const wxString&) override {}
  wxString getArranger() override { return {}; }
  void setArranger(const wxString&) override {}
  wxString getMessage() override { return {}; }
  void setMessage(const wxString&) override {}
  // Null until a valid bitmap is set. The pointer leads into this object, so it must not outlive
  // the disc, and a later setPicture changes what it shows.
  wxBitmap* getPicture() override { return picture.IsOk() ? &picture : nullptr; }
  void setPicture(const wxBitmap& bitmap) override { picture = bitmap; }

  bool audio = false, video = false, data = false;
  wxString title;
  std::vector<veko::P<ced::CAnvilDiscItem>> items;
  veko::P<freedb::CFreeDBDiscInfo> info;
  wxBitmap picture;
};

} // namespace cedtest
