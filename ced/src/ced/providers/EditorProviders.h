#pragma once

#include <wx/string.h>

#include "graphics/components/app/AppProviders.h"
#include "graphics/model/GraphicElementFactory.h"
#include "veko/base/CObject.h"

namespace ced {

// Makes the cover editor's element kinds: "table-content" (any case) and
// the empty name give a content table, other names null.
class CGraphicElementFactory : public veko::CObject, public virtual graphics::IGraphicElementFactory {
public:
  veko::P<graphics::CGraphicElement> createElement(const wxString& typeName) override;
};

// The content ids the graphic editor offers to bind elements to.
class CGraphicElementContentProvider : public veko::CObject, public virtual graphics::IContentProvider {
public:
  int getContentIdCount() override;
  // Callers stay within getContentIdCount.
  wxString getContentId(int index) override;
  wxString getSampleText(const wxString& contentId) override;
  wxString getContentDisplayName(const wxString& contentId) override;
};

// What the help provider forwards to: the wizard, which outlives it.
class IWizardHelp {
public:
  virtual ~IWizardHelp() = default;
  virtual void showHelp(const wxString& topic) = 0;
};

class CEditorHelpProvider : public veko::CObject, public virtual graphics::components::IHelpProvider {
public:
  explicit CEditorHelpProvider(IWizardHelp* wizard) : wizard(wizard) {}
  void showHelp(const wxString& topic) override;

private:
  IWizardHelp* wizard;
};

// Registers one element factory and makes one content provider the
// process-wide one; done once while the application starts.
void installEditorProviders();

} // namespace ced
