#include "ced/content/CWorkStatus.h"

#include "ced/app/CApp.h"
#include "ced/dialog/CStatusFrame.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "veko/errors/CException.h"

namespace ced {

CWorkStatus::CWorkStatus(const char* key, const char* english) {
  veko::P<CApp> app = CApp::getInstance();
  frame = new CStatusFrame(app ? app->getMainWindow() : nullptr, true, false);
  try {
    frame->setStatusBitmap(CSkinManager::getInstance()->getImage("24x24_Open.png"));
  } catch (const veko::CError&) {
    // The skin lacks the picture: the text alone says what happens.
  }
  frame->setStatusText(translateText(key, english));
  // Only a window that exists on screen can be placed.
  if (frame->GetHandle()) {
    frame->Centre(wxBOTH);
    frame->Show();
  }
}

CWorkStatus::~CWorkStatus() {
  frame->resetProgress();
  if (frame->GetHandle()) frame->Hide();
  frame->Destroy();
}

} // namespace ced
