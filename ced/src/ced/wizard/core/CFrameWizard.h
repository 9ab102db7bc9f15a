#pragma once

#include "ced/wizard/core/CWindowWizard.h"

namespace ced {

class CEditorFrame;

// The window wizard in a frame of its own: the project's name in the
// title, the accelerators of the wizard and the page on the frame, the
// frame's commands to the current page, and the notice of a crashed run.
class CFrameWizard : public CWindowWizard {
public:
  explicit CFrameWizard(int32_t mode);
  ~CFrameWizard() override;

  void setBackgroundColour(const wxColour& colour) override;
  void updateFrameTitle() override;
  void setCurrentPageWindow(CWizardPage* page) override;
  void updateAccelerators() override;
  // The frame makes room for the tools the bar now holds.
  void updateToolBar() override;
  // Shows the first page, tells of a crashed last run, shows the frame.
  virtual void start();

  CEditorFrame* getFrame() const { return frame; }

protected:
  static constexpr size_t MaxAccelerators = 100;

  CEditorFrame* frame = nullptr;
};

} // namespace ced
