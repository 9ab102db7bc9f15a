/*
 * Fills an already constructed page object from a named panel resource, with the editor as parent
 * window, and throws if that fails.
 */
#include "ced/formateditor/CFormatEditorPage.h"

#include <wx/xrc/xmlres.h>

#include "ced/formateditor/CFormatEditorWizard.h"
#include "ced/formateditor/FormatEditorResources.h"
#include "veko/errors/CException.h"

namespace ced {

void CFormatEditorPage::loadPanel(CFormatEditorWizard* owner, const wxString& resource) {
  editor = owner;
  // Has to come first, since LoadPanel finds only registered resources.
  ensureFormatEditorResources();
  if (!wxXmlResource::Get()->LoadPanel(this, owner, resource))
    throw veko::CError(veko::String::fromUTF8("Could not load the panel " + resource.utf8_string()));
}

} // namespace ced
