/*
 * Copies chosen template files into the user's folder on a worker thread while the GUI thread
 * keeps dispatching events. The job works on its own copies of the paths and reports progress
 * through a callback, which queues the display work for the GUI thread. Its result lists are read
 * only after the worker has been joined; then the template manager reloads and skipped files are
 * shown.
 */
#include "ced/themepages/CTemplateImport.h"

#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "ced/app/CApp.h"
#include "ced/dialog/CStatusFrame.h"
#include "ced/document/CTemplateManager.h"
#include "ced/text/Texts.h"
#include "ced/themepages/CBusyStatus.h"
#include "graphics/skin/CSkinManager.h"
#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"

namespace ced {

namespace {

const wxString TemplateExtension = "cedtpl";

// A deep copy, so that no text is shared between the threads.
wxString own(const wxString& text) { return wxString(text.wc_str()); }

} // namespace

CTemplateImportJob::CTemplateImportJob(const wxArrayString& list, const wxFileName& folder)
    : folderPath(own(folder.GetFullPath())) {
  for (const wxString& file : list) files.push_back(own(file));
}

// If "Card.cedtpl" and "Card (1).cedtpl" exist, the result is "Card (2).cedtpl". The first try
// keeps the file's own spelling of the extension, the numbered ones use the lower-case constant.
wxString CTemplateImportJob::findTarget(const wxFileName& folder, const wxFileName& file) {
  wxFileName target(folder.GetFullPath(), file.GetFullName());
  for (int counter = 1; target.FileExists(); ++counter)
    target = wxFileName(folder.GetFullPath(),
                        wxString::Format("%s (%d).%s", file.GetName(), counter, TemplateExtension));
  return target.GetFullPath();
}

// The extension is compared without regard to case, so "Card.CEDTPL" is accepted. The target is
// recorded after the copy, so an exception from copyFile leaves no entry in imported.
bool CTemplateImportJob::importOne(const wxString& path) {
  const wxFileName file(path);
  const veko::P<veko::IURI> source = veko::pathToURI(fromWxString(path));
  if (!source || source->toString().isEmpty() || !file.GetExt().IsSameAs(TemplateExtension, false)) return false;
  const veko::P<veko::ISystem> system = veko::getSystem();
  if (!system->fileExists(*source)) return false;
  const wxString target = findTarget(wxFileName(folderPath, wxString()), file);
  const veko::P<veko::IURI> destination = veko::pathToURI(fromWxString(target));
  if (!destination) return false;
  system->copyFile(*source, *destination, false);
  imported.push_back(target);
  return true;
}

void CTemplateImportJob::run(const Progress& progress) {
  for (size_t i = 0; i < files.size(); ++i) {
    const wxString& path = files[i];
    if (progress) progress(int(i), own(wxFileName(path).GetFullName()));
    bool done = false;
    // An exception leaving the thread function would end the program, so it is turned into a
    // skipped file here.
    try {
      done = importOne(path);
    } catch (...) {
      // A file that fails is skipped; the others still come.
      done = false;
    }
    if (!done) skipped.push_back(own(wxFileName(path).GetFullName()));
  }
  // Set last, after both lists are complete, because the waiting thread takes it as the end of the
  // work.
  finished.store(true);
}

std::vector<wxString> importTemplateFiles(wxWindow* page, const wxArrayString& files) {
  if (files.empty()) return {};
  CApp* app = CApp::getInstance().get();
  CTemplateImportJob job(files, app->getUserTemplatesFolder());
  {
    wxWindowDisabler disabler(page);
    CBusyStatus status(page, "24x24_Open.png", wxString(), true);
    CStatusFrame* window = status.getWindow();
    window->setProgressRange(int(files.size()));
    const wxString pattern = translateText("ced.CEditorPanelItem.ImportingFiles", "Importing file %FILE%");
    std::thread worker([&job, window, pattern] {
      job.run([window, pattern](int index, const wxString& name) {
        const wxString text = graphics::replacePlaceholder1(pattern, "FILE", name);
        // Windows may be touched only in the GUI thread, so the update is queued. With three files
        // the bar shows 1, 2 and 3, each as its file begins.
        window->CallAfter([window, text, index] {
          window->setStatusText(text);
          window->setProgressValue(index + 1);
        });
      });
      // Wakes the GUI thread's wait.
      window->CallAfter([] {});
    });
    // The GUI thread keeps the windows alive while it waits.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoop> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    // Without a running event loop the wait needs one of its own. The activator is declared after
    // the loop and so is destroyed before it.
    if (!loop) {
      ownLoop = std::make_unique<wxEventLoop>();
      activator = std::make_unique<wxEventLoopActivator>(ownLoop.get());
      loop = ownLoop.get();
    }
    while (!job.isFinished()) {
      // Returns after 50 ms at the latest, so the flag is tested again even when no event arrives.
      loop->DispatchTimeout(50);
      if (wxTheApp) wxTheApp->ProcessPendingEvents();
    }
    // The flag is set before the worker's last CallAfter, so the thread may still be using the
    // window; the join must come before the block ends and the status goes.
    worker.join();
  }
  const veko::P<CTemplateManager> manager = CTemplateManager::getInstance();
  manager->loadTemplates();
  if (!job.getSkipped().empty()) {
    wxString names;
    for (const wxString& name : job.getSkipped()) names += "\n" + name;
    app->showMessageBox(
        page ? wxGetTopLevelParent(page) : nullptr,
        graphics::replacePlaceholder1(
            translateText("ced.CEditorPanelItem.SkippedFiles", "These files are no templates and were not imported:%FILES%"),
            "FILES", names),
        translateText("ced.CEditorPanelItem.Warning", "Warning"), wxOK | wxICON_WARNING);
  }
  return job.getImported();
}

} // namespace ced
