#include "graphics/components/geometry/CMoveResizeDialog.h"

#include "graphics/components/app/CApp.h"
#include "graphics/components/geometry/DialogHelp.h"
#include "graphics/components/operations/COperationMove.h"
#include "graphics/components/operations/COperationResize.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/skin/CSkinManager.h"
#include "wxutil/WxText.h"

namespace graphics::components {

CMoveResizeDialog::CMoveResizeDialog(wxWindow* parent) : CMoveResizeDialogBaseFB(parent) {
  using wxutil::translateText;
  SetTitle(translateText("CMoveResizeDialog.Title", "Move or Resize"));
  m_pHeaderLabel->SetLabel(translateText("CMoveResizeDialog.DefinePositionAndSize", "Define position and size"));
  m_pOKButton->SetLabel(translateText("CMoveResizeDialog.OK", "OK"));
  m_pAbortButton->SetLabel(translateText("CMoveResizeDialog.Abort", "Abort"));
  m_pRowTitle[0]->SetLabel(translateText("CMoveResizeDialog.Left", "Left:"));
  m_pRowTitle[1]->SetLabel(translateText("CMoveResizeDialog.Top", "Top:"));
  m_pRowTitle[2]->SetLabel(translateText("CMoveResizeDialog.Width", "Width:"));
  m_pRowTitle[3]->SetLabel(translateText("CMoveResizeDialog.Height", "Height:"));
  m_pHelpButton->SetLabel(translateText("CMoveResizeDialog.Help", "Help"));
  setUpHelpButton(this, m_pHelpButton);
  Layout();
  // The toolkit's controls may need more room than the scaled layout size.
  wxSize size(seams::scaleToScreen(359), seams::scaleToScreen(191));
  size.IncTo(GetBestSize());
  SetSize(size);
  CSkinManager::getInstance()->applySkin(this);
}

void CMoveResizeDialog::fill(const CRectD& rect) {
  const double values[Rows] = {rect.x, rect.y, rect.width, rect.height};
  for (int row = 0; row < Rows; ++row) {
    if (unitMode == UnitLength) fields[row].showLength(m_pRowField[row], m_pRowUnit[row], values[row]);
    else if (unitMode == UnitPixels) fields[row].showPixels(m_pRowField[row], m_pRowUnit[row], values[row]);
  }
}

void CMoveResizeDialog::readBack(CRectD& rect) const {
  if (unitMode != UnitLength && unitMode != UnitPixels) return;
  rect.x = fields[0].read(-Limit, Limit);
  rect.y = fields[1].read(-Limit, Limit);
  rect.width = fields[2].read(SmallestSize, Limit);
  rect.height = fields[3].read(SmallestSize, Limit);
}

bool CMoveResizeDialog::run(int32_t mode, CRectD& rect) {
  unitMode = mode;
  fill(rect);
  if (ShowModal() != wxID_OK) return false;
  readBack(rect);
  return true;
}

void CMoveResizeDialog::onHelp(wxCommandEvent&) { CApp::getInstance()->showHelp("graphics_move_resize"); }

veko::P<COperationStackElement> CMoveResizeDialog::createOperation(
    CGraphicContainer* container, const std::vector<veko::P<CGraphicElement>>& elements, const CRectD& before,
    const CRectD& after) {
  const CPointD from = before.getCentre(), to = after.getCentre();
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double dw = after.width - before.width, dh = after.height - before.height;
  if (elements.empty() || (dx == 0 && dy == 0 && dw == 0 && dh == 0)) return {};
  const wxString name = wxutil::translateText("CMoveResizeDialog.Title", "Move or Resize");
  auto operation = COperationStackElement::create(container, name);
  for (const auto& element : elements) {
    auto move = COperationMove::create(container, name);
    move->addElement(element.get());
    move->setOffset(dx, dy);
    auto resize = COperationResize::create(container, name, 1);
    resize->addElement(element.get());
    resize->setDelta(dw, dh);
    operation->addOperation(move.get(), false);
    operation->addOperation(resize.get(), false);
  }
  return operation;
}

} // namespace graphics::components
