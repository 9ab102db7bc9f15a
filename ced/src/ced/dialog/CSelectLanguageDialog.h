#pragma once

#include <memory>

#include <wx/dialog.h>

#include "qor_lang_manager/SLanguageId.h"

class wxHyperlinkEvent;
class wxImageList;
class wxListCtrl;
class wxStaticBitmap;
class wxStaticText;

namespace ced {

// Lets the user pick the cover editor's language from the installed
// packs and the built-in English; the choice takes effect at the next start.
class CSelectLanguageDialog : public wxDialog {
public:
  explicit CSelectLanguageDialog(wxWindow* parent);
  ~CSelectLanguageDialog() override;

  // True when the dialog was closed with OK.
  bool showModal();

  wxListCtrl* getList() const { return list; }
  wxStaticBitmap* getFlagImage() const { return flagImage; }
  // Shown when no pack was found.
  wxStaticText* getNoPacksLabel() const { return noPacksLabel; }

private:
  // The item data of the built-in language's row.
  static constexpr long BuiltInRow = -1;
  static qor_lang::SLanguageId builtInLanguage();
  void fillList();
  void onOk(wxCommandEvent& event);
  void onAdditionalLanguages(wxHyperlinkEvent& event);

  wxListCtrl* list = nullptr;
  wxStaticBitmap* flagImage = nullptr;
  wxStaticText* noPacksLabel = nullptr;
  std::unique_ptr<wxImageList> flags;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
