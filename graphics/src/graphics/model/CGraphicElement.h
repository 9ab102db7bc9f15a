#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/model/CGraphicBase.h"
#include "graphics/model/GraphicElementType.h"
#include "graphics/model/IReusableResource.h"
#include "veko/base/P.h"

namespace graphics {

// What a document element adds to the base: groups, the content binding,
// the coloured and modified switches, an edit hint, a process-wide id, the
// hit mask of its last rendering and its XML persistence.
class CGraphicElement : public CGraphicBase, public virtual IReusableResource {
public:
  CGraphicElement();
  ~CGraphicElement() override;

  wxString getDisplayName() override;
  wxString getEditHint() override;

  virtual bool hitTest(double x, double y);
  // True when the point falls on a transparent pixel as painted.
  virtual bool hitTestPixel(double x, double y, CPaintContext& context);
  virtual veko::P<CGraphicElement> clone() = 0;
  virtual void assign(veko::IBase* other);
  virtual GraphicElementType getType() = 0;
  // Empty for built-in classes; the name a registered factory knows otherwise.
  virtual wxString getTypeName() = 0;
  virtual void setColoured(bool on);
  virtual bool isColoured();
  virtual void setEditHint(const wxString& text);
  virtual void clearContent();
  virtual bool intersects(CGraphicElement* other);

  // The common attributes of the document format; classes add theirs after.
  void writeXml(wxXmlNode* node, IResourceOutputStore* store) override;
  void readXml(wxXmlNode* node, IResourceInputStore* store) override;
  int64_t getId() override { return id; }
  void writeXmlAttributes(wxXmlNode* node, IResourceOutputStore* store);
  void readXmlAttributes(wxXmlNode* node, IResourceInputStore* store);

  void addToGroup(int32_t group) { groups[group] = true; }
  void removeFromGroup(int32_t group) { groups[group] = false; }
  bool isInGroup(int32_t group) { return groups[group]; }
  std::vector<int32_t> getGroups() const;
  void setGroups(const std::vector<int32_t>& list);
  bool hasGroups() const;
  bool sharesGroupWith(CGraphicElement* other);

  const wxString& getContentId() const { return contentId; }
  void setContentId(const wxString& text) { contentId = text; }
  int32_t getContentIndex() const { return contentIndex; }
  void setContentIndex(int32_t index) { contentIndex = index; }
  const wxString& getTextId() const { return textId; }
  void setTextId(const wxString& text) { textId = text; }
  bool isModified() const { return modified; }
  void setModified(bool on) { modified = on; }

  veko::P<veko::IBase> getAttachment() const { return attachment; }
  void setAttachment(veko::IBase* object) { attachment = object; }
  int32_t getAttachmentValue() const { return attachmentValue; }
  void setAttachmentValue(int32_t value) { attachmentValue = value; }

  void invalidateHitMask() { hitMask.reset(); }
  // The rotation is not a multiple of 90 degrees.
  bool isRotatedOffAxis() { return !isMultipleOf90(getRotation()); }

protected:
  std::map<int32_t, bool> groups;
  bool coloured = true;
  bool modified = false;
  wxString contentId;
  int32_t contentIndex = 0;
  wxString textId;
  wxString editHint;
  veko::P<veko::IBase> attachment;
  int32_t attachmentValue = 0;
  int64_t id;
  std::unique_ptr<uint8_t[]> hitMask;
  CRectD hitMaskRect;
};

} // namespace graphics
