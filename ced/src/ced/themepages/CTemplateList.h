#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "ced/document/CTemplate.h"
#include "ced/format/CSheetItemFormat.h"
#include "veko/base/P.h"

namespace ced {

// The templates that hold a non-empty design for one item format, as an
// icon list with the template manager's thumbnails.
class CTemplateList : public wxListView {
public:
  CTemplateList(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
  ~CTemplateList() override;

  void setItemFormat(CSheetItemFormat* format);
  veko::P<CSheetItemFormat> getItemFormat() const { return itemFormat; }
  // Null for a row out of range.
  veko::P<CTemplate> getTemplate(long row) const;
  int getThumbnailIndex(long row) const;
  long getRowCount() const { return long(templates.size()); }
  // Rebuilds the rows from the template manager.
  void refresh();

private:
  veko::P<CSheetItemFormat> itemFormat;
  std::vector<veko::P<CTemplate>> templates;
  std::vector<int> thumbnailIndexes;
};

} // namespace ced
