#pragma once

#include <memory>
#include <optional>

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include "ced/content/CContent.h"
#include "veko/base/P.h"

class wxButton;
class wxStaticBitmap;
class wxTextCtrl;

namespace ced {

class IWizard;

// The modal editor of one content entry at a time, stepping to the
// previous and next entry; the fields shown are those of the content kind
// (0 audio, 1 data, 2 video, 3 backup). An entry is written back whenever
// it is left with Next, Previous or OK.
class CContentPanelEditor : public wxDialog {
public:
  CContentPanelEditor(IWizard* wizard, wxWindow* parent);
  ~CContentPanelEditor() override;

  // Shows entry row of content modally; returns when the dialog is closed.
  void editEntries(int kind, CContent* content, int row);

  void showEntry();
  void storeEntry();
  void updateNavigation();
  // Null shows the skin's default cover and offers to load a picture.
  void showThumbnail(const wxBitmap* bitmap);

  int getRow() const { return row; }
  const wxBitmap* getThumbnail() const { return thumbnail.get(); }

protected:
  // The picture of the graphic editor's acquisition dialog; none when cancelled.
  virtual std::optional<wxBitmap> acquirePicture();

private:
  void showFields(int kind);
  void onHelp(wxCommandEvent& event);
  void onNext(wxCommandEvent& event);
  void onPrevious(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);
  void onLoadThumbnail(wxCommandEvent& event);

  IWizard* wizard;
  veko::P<CContent> content;
  int row = 0;
  std::unique_ptr<wxBitmap> thumbnail;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
