#pragma once

#include <vector>

#include "ced/format/CDocumentFormat.h"
#include "ced/formateditor/CWizardDialog.h"
#include "veko/base/P.h"

namespace graphics {
class CGraphicContainer;
namespace components {
class CView;
}
} // namespace graphics

namespace ced {

class CFormatEditorFinishedPanel;
class CFormatEditorItemsPanel;
class CFormatEditorMeasuresPanel;
class CFormatEditorSheetPanel;
class CFormatsManager;

// Window ids by which the preview tells the pages apart.
enum : int {
  FormatEditorSheetPageId = 10001,
  FormatEditorItemsPageId = 10002,
  FormatEditorMeasuresPageId = 10003,
  FormatEditorFinishedPageId = 10004,
};

// The paper-format editor: the sheet, then per sheet its items and the
// measures of each item, then a summary, beside a preview of the format.
// It edits the format handed to run in place and never writes formats.xml.
class CFormatEditorWizard : public CWizardDialog {
public:
  // Target types as the workflow's (0 DVD case ... 5 disc). New ids come
  // from the manager; the process-wide one when none is given.
  CFormatEditorWizard(IWizard* helpProvider, int targetType, CFormatsManager* manager = nullptr);
  ~CFormatEditorWizard() override;

  // True when the user finished, false when the user quit.
  bool run(bool isNew, CDocumentFormat* format);

  veko::P<CDocumentFormat> getEditedFormat() const { return edited; }
  veko::P<CDocumentFormat> getPreviewFormat() const { return preview; }
  CFormatsManager* getFormatsManager() const { return manager; }
  int getTargetType() const { return targetType; }
  graphics::components::CView* getPreviewView() const { return previewView; }

  // Sheet and item below 0 draw the whole format; a null view is the
  // wizard's own; the marks are drawn over the picture.
  void updatePreview(int sheetIndex, int itemIndex, bool showTitle, graphics::components::CView* view,
                     graphics::CGraphicContainer* marks, bool blink);
  void rebuildPages();

  CFormatEditorSheetPanel* getSheetPage() const { return sheetPage; }
  CFormatEditorFinishedPanel* getFinishedPage() const { return finishedPage; }
  const std::vector<CFormatEditorItemsPanel*>& getItemsPages() const { return itemsPages; }
  const std::vector<CFormatEditorMeasuresPanel*>& getMeasuresPages() const { return measuresPages; }

  // The preview's look, shared with the measures pages' detail views.
  static void setupPreviewView(graphics::components::CView* view);

protected:
  void createControls() override;
  void addSideControls(wxBoxSizer* row) override;
  void beforePageShown(int index) override;

private:
  int targetType;
  CFormatsManager* manager;
  veko::P<CDocumentFormat> edited;
  veko::P<CDocumentFormat> preview;
  graphics::components::CView* previewView = nullptr;
  CFormatEditorSheetPanel* sheetPage = nullptr;
  CFormatEditorFinishedPanel* finishedPage = nullptr;
  std::vector<CFormatEditorItemsPanel*> itemsPages;
  std::vector<CFormatEditorMeasuresPanel*> measuresPages;
};

} // namespace ced
