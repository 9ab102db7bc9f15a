#pragma once

#include <memory>

#include <wx/bitmap.h>

#include "graphics/CScaleMargins.h"
#include "graphics/components/scrollbars/CCustomWxScrollBarBase.h"

class wxXmlNode;

namespace graphics::components {

// A scroll bar painted with the pictures that "scrollbar.xml" of the
// editor's art folder names.
class CCustomWxScrollBar : public CCustomWxScrollBarBase {
public:
  // veko::CError when the skin file is missing or incomplete.
  CCustomWxScrollBar(wxWindow* parent, wxWindowID id, bool vertical);
  // From a skin file elsewhere (its pictures beside it).
  CCustomWxScrollBar(wxWindow* parent, wxWindowID id, bool vertical, const wxString& skinFile);

  void paintBar(wxDC& dc) override;
  wxSize getArrowSize() override;

  // Where the view looks for the skin file.
  static wxString getSkinFilePath();

  struct SImageGroup {
    std::unique_ptr<wxBitmap> normal;
    std::unique_ptr<wxBitmap> hover;
    CScaleMargins margins;
  };
  const SImageGroup& getGroup(int index) const { return groups[index]; }

private:
  void loadSkin(const wxString& skinFile);
  void loadGroup(SImageGroup& group, wxXmlNode* node, const wxString& folder);

  // Background, thumb, decrease button, increase button.
  SImageGroup groups[4];

  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
