#pragma once

#include <cstdint>

#include "veko/text/String.h"

class wxWindow;

namespace ced {

class IParentFrame;

// The cover editor's page sequence as a host sees it, drawn into a window
// of the host.
class IEmbeddedWizard {
public:
  virtual ~IEmbeddedWizard() = default;
  virtual bool openProject(const veko::String& path) = 0;
  // With flag 0 the user is asked about unsaved changes first; a cancel
  // there gives false.
  virtual bool newProject(int32_t discard) = 0;
  virtual bool newProjectAsking() = 0;
  // remember 0 writes a copy and keeps the project's own file name.
  virtual bool saveProject(const veko::String& path, int32_t remember) = 0;
  // Attaches the wizard to the host's frame; it builds its windows there.
  virtual void setParentFrame(IParentFrame* frame) = 0;
  virtual void close() = 0;
  virtual bool gotoNextPage() = 0;
  virtual bool gotoPrevPage() = 0;
  virtual bool canGotoNextPage() = 0;
  virtual bool isLastPage() = 0;
  virtual bool isFirstPage() = 0;
  // -1 while no page is current.
  virtual int32_t getCurrentPageIndex() = 0;
  virtual int32_t getTotalPageCount() = 0;
  virtual veko::String getCurrentPageName() = 0;
  virtual void showHelp() = 0;
  // True when the caller may go on.
  virtual bool askSaveChanges() = 0;
  // The low 8 bits of each part count; the colour is opaque.
  virtual void setBackgroundColor(int32_t red, int32_t green, int32_t blue) = 0;
  virtual void setToolbarBackgroundColor(int32_t red, int32_t green, int32_t blue) = 0;
  virtual void setOptions(int32_t options) = 0;
  virtual void setShowProjectTools(bool show) = 0;
  virtual void release() = 0;
  // The editor frame, which the command dispatch tries; null while detached.
  virtual wxWindow* getWindow() = 0;
};

} // namespace ced
