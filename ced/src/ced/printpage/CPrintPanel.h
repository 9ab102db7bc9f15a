#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ced/print/CLightscribePrinter.h"
#include "ced/print/CPrinterManager.h"
#include "ced/print/CPrintoutDocument.h"
#include "ced/print/CPrintoutPrinter.h"
#include "ced/printpage/IPrintProject.h"
#include "ced/wizard/core/CWizardPage.h"
#include "graphics/model/CGraphicContainer.h"

class wxButton;
class wxCheckBox;
class wxMenuBar;
class wxMenu;
class wxStaticText;
class wxToolBar;

namespace graphics::components {
class CGraphicControl;
class CGraphicControls;
class CNotifyEvent;
class CPrintPreview;
} // namespace graphics::components

namespace ced {

class CGraphicButtonSwap;

enum PrintPageIds : int {
  PrintButtonId = 12299,
  PrintSheetFirstId = 12300,
  PrintSheetLastId = 12400,
  AdjustSheetFirstId = 12401,
  AdjustSheetLastId = 12501,
  CutmarksBoxId = 12502,
  SwapButtonId = 12503,
};

// Host option that switches the printer adjustment on.
constexpr uint32_t PrinterAdjustmentOption = 0x10000;

// The print page of the cover workflow: the project's designs laid out on
// sheets, shown side by side in a print preview with a print button over
// each sheet and swap buttons that move a design to a free place of its
// kind; each sheet prints on paper, directly on discs or with LightScribe.
class CPrintPanel : public CWizardPage {
public:
  explicit CPrintPanel(wxWindow* parent);
  ~CPrintPanel() override;

  // The page hooks of the wizard: the project seen through its print source.
  bool canEnter(CProject* project, int32_t from, int32_t to) override;
  void enter(CProject* project) override;
  void leave(CProject* project) override;
  void addToolBarTools(wxToolBar* toolBar) override;
  void addMenus(wxMenuBar* menuBar) override;
  wxWindow* getHintLabel() override;
  wxString getName() override { return "ced_print_preview"; }

  // The same hooks on any project the page can print.
  bool canEnter(IPrintProject& project);
  void enter(IPrintProject& project);
  void leave(IPrintProject& project);

  // Host options beside the wizard's own.
  void setOptions(uint32_t bits) { options = bits; }
  bool hasOption(uint32_t bit) const { return (options & bit) != 0 || hasWizardFlag(bit); }

  // What printing talks to; the toolkit's dialogs and printers by default,
  // stand-ins of the tests otherwise (as the LightScribe maker and the
  // correction dialog below).
  void setPrintSession(IPrintSession* session) { printSession = session; }
  void setPrinterManager(CPrinterManager* manager) { printers = manager; }
  using LightscribeFactory = std::function<veko::P<CLightscribePrinter>()>;
  void setLightscribeFactory(LightscribeFactory factory) { lightscribeFactory = std::move(factory); }
  // The correction dialog outside printing (after the adjustment's print dialog).
  void setCorrectionRunner(CWxPrintSession::CorrectionRunner runner) { correctionRunner = std::move(runner); }

  void printSheet(int index);
  void adjustPrinter(int index);
  void rebuildPreview();
  void layoutPrintButtons();
  // The source and target of the swap button exchange their designs.
  void swapPlaces(graphics::components::CGraphicControl* control);
  // A command of a control of the preview.
  void onPreviewCommand(graphics::components::CGraphicControl* control);

  const veko::P<CPrintoutDocument>& getPrintout() const { return printout; }
  void setPrintout(CPrintoutDocument* document) { printout = document; }
  const std::vector<veko::P<graphics::CGraphicContainer>>& getPages() const { return pages; }
  const std::vector<wxButton*>& getPrintButtons() const { return printButtons; }
  graphics::components::CPrintPreview* getPreview() const;
  wxCheckBox* getCutmarksBox() const { return cutmarksBox; }
  wxButton* getAdjustButton() const { return adjustButton; }
  // The swap buttons and sheet hotspots of the last build.
  graphics::components::CGraphicControls* getSheetControls() const { return sheetControls.get(); }
  graphics::components::CGraphicControls* getPrinterLabels() const { return printerLabels.get(); }

  // The names of the designs' item types in place order, or the jewel
  // case's pair name when the sheet holds nothing else.
  static wxString getButtonItemsText(const CPrintoutSheet& sheet);
  // The translated label with every "%s" replaced by the items: a
  // translation is text, never a format.
  static wxString makeButtonLabel(const wxString& label, const wxString& items);
  // The button label of the sheet by its paper format's media.
  static wxString getPrintButtonLabel(const CPrintoutSheet& sheet);

private:
  // Gives each sheet's button its label when the text differs from the one it shows.
  void labelPrintButtons();
  // The view zoomed, scrolled or resized: the buttons follow their sheets.
  void onViewChanged(graphics::components::CNotifyEvent& event);
  void addPage(graphics::CGraphicContainer* page);
  void enablePrintButtons(bool enable);
  void onPrintButton(wxCommandEvent& event);
  void onPrintMenu(wxCommandEvent& event);
  void onAdjustMenu(wxCommandEvent& event);
  // "Adjust <items>" of the sheet with the sheet's item-type icon, id 12401 + index.
  void appendAdjustEntry(wxMenu* menu, int sheetIndex);
  void onAdjustButton(wxCommandEvent& event);
  void onCutmarksChanged(wxCommandEvent& event);
  IPrintSession& session();
  CPrinterManager& printerManager();

  graphics::components::CPrintPreview* preview = nullptr;
  wxCheckBox* cutmarksBox = nullptr;
  wxButton* adjustButton = nullptr;
  wxStaticText* hintLabel = nullptr;
  veko::P<CPrintoutDocument> printout;
  bool updating = false;
  bool cutmarksChoice = false;
  std::vector<wxButton*> printButtons;
  std::vector<veko::P<graphics::CGraphicContainer>> pages;
  veko::P<graphics::components::CGraphicControls> sheetControls;
  veko::P<graphics::components::CGraphicControls> printerLabels;
  IPrintProject* project = nullptr;
  // The wizard's project as entered.
  std::unique_ptr<IPrintProject> enteredProject;
  uint32_t options = 0;
  IPrintSession* printSession = nullptr;
  std::unique_ptr<CWxPrintSession> ownSession;
  veko::P<CPrinterManager> printers;
  LightscribeFactory lightscribeFactory;
  CWxPrintSession::CorrectionRunner correctionRunner;
};

} // namespace ced
