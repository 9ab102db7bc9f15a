#pragma once

#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "ced/document/CTemplate.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// The user's templates, preview-loaded in folder order. Pictures: one per
// template, then one per design of every template (each item remembers its
// index). loadTemplates may run on a worker: it makes images only; the
// image list is made from them on the GUI thread when first asked for.
class CTemplateManager : public veko::CObject {
public:
  CTemplateManager();
  ~CTemplateManager() override;

  static veko::P<CTemplateManager> getInstance();

  // Only the first call loads.
  void init(const wxFileName& folder);
  void loadTemplates();

  int getTemplateCount() const { return static_cast<int>(templates.size()); }
  veko::P<CTemplate> getTemplate(int index) const { return templates.at(static_cast<size_t>(index)); }
  int getImageCount() const { return static_cast<int>(images.size()); }
  // The picture at index; invalid where the list shows the empty picture.
  const wxImage& getImage(int index) const { return images.at(static_cast<size_t>(index)); }
  // GUI thread only; the manager keeps ownership.
  wxImageList* getImageList();
  bool isInitialised() const { return initialised; }

private:
  std::vector<veko::P<CTemplate>> templates;
  std::vector<wxImage> images;
  std::unique_ptr<wxImageList> imageList;
  wxFileName folder;
  bool initialised = false;
  bool listStale = true;
};

veko::P<CTemplateManager> createTemplateManager();

} // namespace ced
