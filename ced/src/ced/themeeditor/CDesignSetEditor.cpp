#include "ced/themeeditor/CDesignSetEditor.h"

#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "ced/app/CApp.h"
#include "ced/document/CDesignSet.h"
#include "ced/text/Texts.h"

namespace ced {

CDesignSetEditor::CDesignSetEditor(wxWindow* window, const char* textsOwner) : window(window), textsOwner(textsOwner) {}

CDesignSetEditor::~CDesignSetEditor() = default;

bool CDesignSetEditor::hasFileName() const {
  const CDesignSet* set = getEditedSet();
  return set && !set->getFileName().GetName().empty();
}

bool CDesignSetEditor::saveChanges() { return hasFileName() ? saveToOwnFile() : saveWithDialog(); }

bool CDesignSetEditor::askSaveChanges() {
  const CDesignSet* set = getEditedSet();
  if (!set || !set->isModified()) return true;
  const wxString owner(textsOwner);
  const int answer = CApp::getInstance()->showMessageBox(
      wxGetTopLevelParent(window),
      translateText(owner + ".ChangesNotSaved",
                    wxString("The changes were not saved!\nDo you want to save the changes?")),
      translateText(owner + ".Warning", wxString("Warning")), wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_QUESTION);
  if (answer == wxID_CANCEL) return false;
  if (answer == wxID_YES) return saveChanges();
  return true;
}

bool CDesignSetEditor::startNewSet() {
  if (!askSaveChanges()) return false;
  replaceWithNewSet();
  showSet();
  return true;
}

void CDesignSetEditor::closeUnlessKept(wxCloseEvent& event) {
  if (event.CanVeto() && !askSaveChanges()) {
    event.Veto();
    return;
  }
  window->Destroy();
}

} // namespace ced
