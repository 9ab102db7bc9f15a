#include "ced/dialog/CSelectLanguageDialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/dialog/DialogSupport.h"
#include "ced/text/CLanguagePacks.h"
#include "ced/text/Formatting.h"
#include "ced/text/Texts.h"
#include "qor_lang_manager/CLanguageManager.h"
#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

constexpr const char* Module = "covereditor";

wxString tagOf(const qor_lang::SLanguageId& id) { return toWxString(id.toTag()).Lower(); }

} // namespace

wxBEGIN_EVENT_TABLE(CSelectLanguageDialog, wxDialog)
  EVT_BUTTON(XRCID("OkButton"), CSelectLanguageDialog::onOk)
  EVT_HYPERLINK(XRCID("AdditionalLanguagesHyperlink"), CSelectLanguageDialog::onAdditionalLanguages)
wxEND_EVENT_TABLE()

CSelectLanguageDialog::CSelectLanguageDialog(wxWindow* parent) {
  if (!wxXmlResource::Get()->LoadDialog(this, parent, "ced.SelectLanguageDialog"))
    Create(parent, wxID_ANY, wxEmptyString);
  if (auto* header = XRCCTRL(*this, "HeaderBitmap", wxStaticBitmap)) {
    const wxSize size = header->GetSize();
    const wxBitmap picture =
        skinPicture("PopupTitle.png", wxutil::scaleByDpi(size.GetWidth()), wxutil::scaleByDpi(size.GetHeight()));
    if (picture.IsOk()) header->SetBitmap(picture);
  }
  SetSize(scaleSizeToDpi(wxSize(600, 500)));
  list = XRCCTRL(*this, "LangsListctrl", wxListCtrl);
  flagImage = XRCCTRL(*this, "FlagImage", wxStaticBitmap);
  if (list) {
    list->InsertColumn(0, translateText("ced.CSelectLanguageDialog.Language", "Language"), wxLIST_FORMAT_LEFT, 250);
    list->InsertColumn(1, translateText("ced.CSelectLanguageDialog.NativeName", "Native Name"), wxLIST_FORMAT_LEFT, 150);
    list->InsertColumn(2, translateText("ced.CSelectLanguageDialog.Comment", "Comment"), wxLIST_FORMAT_LEFT, 150);
  }
  if (auto* link = XRCCTRL(*this, "AdditionalLanguagesHyperlink", wxHyperlinkCtrl))
    link->SetLabel(
        translateText("ced.CSelectLanguageDialog.AdditionalLanguage", "Is your language not available? Click here!"));
  flags = std::make_unique<wxImageList>(16, 16, true);
  if (list) list->SetImageList(flags.get(), wxIMAGE_LIST_SMALL);
  skinWindow(this);
}

CSelectLanguageDialog::~CSelectLanguageDialog() {
  // The list must not paint with the image list once it is gone.
  if (list) list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void CSelectLanguageDialog::fillList() {
  if (!list) return;
  list->DeleteAllItems();
  flags->RemoveAll();
  const qor_lang::SLanguageId current = qor_lang::getLanguageManager()->getCurrentLanguage();
  veko::P<CLanguagePacks> packs = CLanguagePacks::getInstance();
  const size_t count = packs->getLanguagePackCount(Module);
  bool flagShown = false;
  long currentRow = -1;
  for (size_t i = 0; i < count; ++i) {
    const SLanguagePack* pack = packs->getLanguagePack(Module, i);
    if (!pack) continue;
    const long row = list->InsertItem(list->GetItemCount(),
                                      wxString::Format("%s - %s", pack->englishLanguage, pack->englishCountry));
    list->SetItem(row, 1, wxString::Format("%s - %s", pack->nativeLanguage, pack->nativeCountry));
    list->SetItem(row, 2, pack->comment);
    list->SetItemData(row, long(i));
    const wxBitmap flag = skinPicture(tagOf(pack->id) + ".png");
    const bool isCurrent = pack->id == current;
    if (flag.IsOk()) {
      wxBitmap small = flag;
      if (flag.GetWidth() != 16 || flag.GetHeight() != 16) small = wxBitmap(flag.ConvertToImage().Rescale(16, 16));
      list->SetItemImage(row, flags->Add(small));
      if (isCurrent && flagImage) {
        flagImage->SetBitmap(flag);
        flagShown = true;
      }
    } else {
      list->SetItemImage(row, -1);
    }
    if (isCurrent) currentRow = row;
  }
  for (long row = 0; row < list->GetItemCount(); ++row) selectListItem(row, list, row == currentRow);
  if (flagImage) flagImage->Show(flagShown);
  Layout();
}

bool CSelectLanguageDialog::showModal() {
  fillList();
  CentreOnParent(wxBOTH);
  if (list) list->SetFocus();
  const qor_lang::SLanguageId current = qor_lang::getLanguageManager()->getCurrentLanguage();
  const int answer = ShowModal();
  const long row = list ? getFirstSelectedListItem(list) : -1;
  if (answer == wxID_OK && row >= 0) {
    const SLanguagePack* pack = CLanguagePacks::getInstance()->getLanguagePack(Module, size_t(list->GetItemData(row)));
    if (pack && !(pack->id == current)) {
      veko::P<CApp> app = CApp::getInstance();
      app->setLanguage(tagOf(pack->id));
      app->showMessageBox(this,
                          translateText("CSelectLanguageDialog.NewLanguageAfterRestart",
                                        "The new language will become active the next time the program is started."),
                          translateText("ced.CStandAloneWizard.Information", "Information"), wxOK);
    }
  }
  return answer == wxID_OK;
}

void CSelectLanguageDialog::onOk(wxCommandEvent&) {
  if (list && getFirstSelectedListItem(list) >= 0) {
    EndModal(wxID_OK);
    return;
  }
  CApp::getInstance()->showMessageBox(
      this, translateText("ced.CSelectLanguageDialog.PleaseChooseALanguage", "Please choose one language from the list"),
      translateText("ced.CStandAloneWizard.Information", "Information"), wxOK);
  if (list) list->SetFocus();
}

void CSelectLanguageDialog::onAdditionalLanguages(wxHyperlinkEvent&) {}

} // namespace ced
