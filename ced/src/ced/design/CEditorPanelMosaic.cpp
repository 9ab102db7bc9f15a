#include "ced/design/CEditorPanel.h"

namespace ced {

// The mosaic generator and its settings dialog come with the mosaic folder.
wxBitmap CEditorPanel::makeMosaic(const std::vector<wxBitmap>&, int, int, int) { return wxBitmap(); }

bool CEditorPanel::runMosaicDialog(const std::vector<wxBitmap>&, int&, int&) { return false; }

} // namespace ced
