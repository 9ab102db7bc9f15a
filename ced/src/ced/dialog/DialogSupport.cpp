#include "ced/dialog/DialogSupport.h"

#include "ced/app/CApp.h"
#include "ced/skin/CSkinManager.h"
#include "veko/errors/CException.h"

namespace ced {

wxBitmap skinPicture(const wxString& name, int width, int height) {
  try {
    return CApp::getInstance()->getSkinManager()->getScaledImage(name, width, height);
  } catch (const veko::CError&) {
    // Logged by the skin manager; the window goes without the picture.
    return wxBitmap();
  }
}

wxBitmap skinPicture(const wxString& name) {
  try {
    return CApp::getInstance()->getSkinManager()->getImage(name);
  } catch (const veko::CError&) {
    return wxBitmap();
  }
}

void skinWindow(wxWindow* window) {
  if (auto applier = CApp::getInstance()->getSkinManager()->getSkinApplier()) applier->applySkinToWindowTree(window);
}

} // namespace ced
