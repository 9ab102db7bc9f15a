#pragma once

#include "ced/formateditor/CFormatEditorPage.h"

class wxRichTextCtrl;

namespace ced {

// The last page of the format editor: a read-only summary of the format,
// with the whole format in the preview. It checks and writes nothing.
class CFormatEditorFinishedPanel : public CFormatEditorPage {
public:
  CFormatEditorFinishedPanel() = default;

  void createControls(CFormatEditorWizard* owner);
  // "label<tab>value" and a new line.
  void writeLine(const wxString& label, const wxString& value);

  void enterDialog(wxWindow* dialogWizard) override;
  wxString getName() override { return "ced_format_editor_finished"; }

  wxRichTextCtrl* getSummary() const { return summary; }

private:
  wxRichTextCtrl* summary = nullptr;
};

} // namespace ced
