#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include <wx/bitmap.h>
#include <wx/clntdata.h>

#include "ced/format/CDocumentFormat.h"
#include "ced/wizard/core/CWizardPage.h"
#include "graphics/components/view/CEventHub.h"
#include "veko/base/P.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxMenu;
class wxPanel;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;

namespace ced {

class CWizard;

// Command ids of the page's menus and popup menu.
constexpr int RejectAcquiredImagesId = 11000;
constexpr int EditFormatsFirstId = 11001;
constexpr int EditFormatsLastId = 11021;
constexpr int AcquireImageFirstId = 11022;
constexpr int AcquireImageLastId = 11042;

// Host options the page looks at.
constexpr uint32_t AcquireImageOption = 0x4000;
constexpr uint32_t LightscribeOption = 0x100000;

// The first page of the cover workflow: for each target type a tick whether
// to design it and the paper format it is printed on; for the disc also the
// print target (paper and other media, LightScribe, disc printer). Pictures
// taken from the image acquisition dialog become the backgrounds of the
// designs of their item type when the page is left.
class CTargetPanel : public CWizardPage {
public:
  static constexpr int RowCount = 6;
  // Media filters of a formats list: disc formats, LightScribe formats, any.
  static constexpr int FilterDisc = 2;
  static constexpr int FilterLightscribe = 3;
  static constexpr int FilterAny = 4;

  // An entry of a formats list.
  class CDocumentFormatClientData : public wxClientData {
  public:
    CDocumentFormatClientData(CDocumentFormat* format, bool current) : format(format), current(current) {}
    CDocumentFormat* getFormat() const { return format.get(); }
    bool isCurrent() const { return current; }

  private:
    veko::P<CDocumentFormat> format;
    bool current;
  };

  // The paper formats dialog of a target (true on OK) and the disc radius
  // dialog on a format (true when confirmed); the windows that hold them
  // plug them in. Without them the page says the dialog is missing.
  struct SDialogs {
    std::function<bool(CWizard* wizard, int target, wxWindow* parent, CDocumentFormat* preselect)> editFormats;
    std::function<bool(CWizard* wizard, wxWindow* parent, CDocumentFormat* format)> editDiscRadius;
  };
  static void setDialogs(SDialogs dialogs);

  explicit CTargetPanel(wxWindow* parent);
  ~CTargetPanel() override;

  bool canLeave(CProject* project, int32_t from, int32_t to) override;
  void leave(CProject* project) override;
  void enter(CProject* project) override;
  void beforeShow() override;
  void update() override;
  void addMenus(wxMenuBar* menuBar) override;
  wxWindow* getHintLabel() override;
  wxString getName() override { return "ced_target"; }

  void editFormats(int target, bool preselect);
  void acquireImage(int itemType);
  void rejectAcquiredImages();
  void editDiscRadius();
  // The acquire button's menu of a row; the caller deletes it.
  wxMenu* createAcquireMenu(int target) const;

  // Targets 0 DVD case, 1 booklet, 2 slim case, 3 jewel case, 4 Blu-ray
  // case, 5 disc.
  wxCheckBox* getCheckBox(int target) const { return rows.at(static_cast<size_t>(target)).checkBox; }
  wxComboBox* getFormatsBox(int target) const { return rows.at(static_cast<size_t>(target)).formats; }
  wxButton* getAcquireButton(int target) const { return rows.at(static_cast<size_t>(target)).acquireButton; }
  wxButton* getFormatButton(int target) const { return rows.at(static_cast<size_t>(target)).formatButton; }
  wxStaticText* getLabel(int target) const { return rows.at(static_cast<size_t>(target)).label; }
  CDocumentFormat* getCurrentFormat(int target) const { return rows.at(static_cast<size_t>(target)).current.get(); }
  wxRadioButton* getOthersRadio() const { return othersRadio; }
  wxRadioButton* getLightscribeRadio() const { return lightscribeRadio; }
  wxRadioButton* getPrinterRadio() const { return printerRadio; }
  bool isLightscribeAvailable() const { return lightscribeAvailable; }
  const std::map<int, wxBitmap>& getAcquiredImages() const { return acquiredImages; }
  // The media filter of a row as the controls stand.
  int getFilter(int target) const;

protected:
  // The image acquisition dialog's picture; invalid when cancelled.
  virtual wxBitmap runAcquireDialog();
  // Whether the LightScribe print interface is installed.
  virtual bool isLightscribeInstalled();

private:
  struct SRow {
    wxCheckBox* checkBox = nullptr;
    wxButton* formatButton = nullptr;
    wxButton* acquireButton = nullptr;
    wxStaticText* label = nullptr;
    wxComboBox* formats = nullptr;
    wxPanel* panel = nullptr;
    wxStaticBitmap* picture = nullptr;
    // The skin's picture at its own size.
    wxBitmap fullPicture;
    veko::P<CDocumentFormat> current;
    veko::P<graphics::components::CButtonEventHub> formatHub;
    veko::P<graphics::components::CButtonEventHub> acquireHub;
    veko::P<graphics::components::CCheckboxEventHub> checkHub;
  };
  int fullPictureSide = 0;
  int pictureSide = 0;

  // The row pictures as large as the page's height lets all rows show,
  // their own size at most: a host's 800 x 600 has no room for all of it.
  void fitPictures();
  void fillFormats(int target);
  void placeAcquiredImages(CProject* project, int target);
  void onFormatChosen(wxCommandEvent& event);
  void onSize(wxSizeEvent& event);
  void onDiscRadius(wxCommandEvent& event);
  void onEditFormatsMenu(wxCommandEvent& event);
  void onAcquireMenu(wxCommandEvent& event);
  void onRejectMenu(wxCommandEvent& event);
  void onPrintTargetChanged(wxCommandEvent& event);
  void onAcquireButton(int target);

  std::array<SRow, RowCount> rows;
  wxRadioButton* othersRadio = nullptr;
  wxRadioButton* lightscribeRadio = nullptr;
  wxRadioButton* printerRadio = nullptr;
  wxButton* discRadiusButton = nullptr;
  wxWindow* hintLabel = nullptr;
  bool lightscribeAvailable = false;
  std::map<int, wxBitmap> acquiredImages;

  wxDECLARE_EVENT_TABLE();
};

// The name the wizards' makers know the page by.
using CTargetPage = CTargetPanel;

} // namespace ced
