#pragma once

#include <functional>

#include <wx/filedlg.h>

#include "graphics/components/app/AppProviders.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"

namespace graphics::components {

// The graphic editor's application object: help, the file question and the
// image providers, one per process.
class CApp : public veko::CObject, public IHelpProvider, public IDialogProvider {
public:
  CApp();
  static veko::P<CApp> getInstance();

  void setHelpProvider(IHelpProvider* provider) { helpProvider = provider; }
  bool hasHelpProvider() const { return bool(helpProvider); }
  // The toolkit's own dialogs unless replaced (the tests answer them).
  void setDialogProvider(IDialogProvider* provider) { dialogProvider = provider; }
  bool hasDialogProvider() const { return bool(dialogProvider); }

  void showHelp(const wxString& topic) override;
  wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard,
                            const wxString& folder, bool multiple, int flag, const wxString& section) override;

  void addImageProvider(IImageProvider* provider) { imageProviders->add(provider); }
  veko::P<veko::IArray> getImageProviders() { return imageProviders; }
  int getImageProviderCount() { return imageProviders->getCount(); }
  // Null for an entry that is no image provider.
  veko::P<IImageProvider> getImageProvider(int index);

  // Shows a prepared file dialog and gives the chosen paths when confirmed.
  using FileDialogRunner = std::function<int(wxFileDialog& dialog, wxArrayString& paths)>;
  // The modal dialog by default; tests answer it through a runner, and an
  // empty runner restores the modal dialog.
  static void setFileDialogRunner(FileDialogRunner runner);

private:
  veko::P<IHelpProvider> helpProvider;
  veko::P<IDialogProvider> dialogProvider;
  veko::P<veko::IArray> imageProviders;
};

} // namespace graphics::components
