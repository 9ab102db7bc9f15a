#pragma once

#include "ced/format/CSheetItemFormat.h"

namespace ced {

// The seven kinds of place; each sets its type's default measures. They
// are made by CSheetItemFormat::NewInstance.

// A case cover with the spine in the middle (DVD and Blu-ray cases).
class CSheetItemFormatCase : public CSheetItemFormat {
public:
  bool createSymbol(graphics::CGraphicContainer* container, int style) override;
  bool createOutline(graphics::CGraphicContainer* container, int extra) override;
  bool createCutMarks(graphics::CGraphicContainer* container) override;
  bool createHotspots(graphics::components::CGraphicControls* controls,
                      graphics::CGraphicContainer* contentBoxOwner) override;
  // The spine for every index.
  graphics::CRectD getFoldRect(int index) const override;

protected:
  // Key prefix of the area texts ("ced.CSheetItemFormatDVDCase").
  virtual wxString areaKeyPrefix() const = 0;
};

class CSheetItemFormatDVDCase : public CSheetItemFormatCase {
public:
  CSheetItemFormatDVDCase();
  int getItemType() const override { return 0; }

protected:
  wxString areaKeyPrefix() const override;
};

class CSheetItemFormatBluRayCase : public CSheetItemFormatCase {
public:
  CSheetItemFormatBluRayCase();
  int getItemType() const override { return 6; }

protected:
  wxString areaKeyPrefix() const override;
};

// A flat cover (booklet, slim case, jewel case front) that may be folded.
class CSheetItemFormatFlat : public CSheetItemFormat {
public:
  bool createSymbol(graphics::CGraphicContainer* container, int style) override;
  bool createOutline(graphics::CGraphicContainer* container, int extra) override;

protected:
  // Fill of the normal and the light look.
  virtual int fillGrey(bool light) const;
};

class CSheetItemFormatBooklet : public CSheetItemFormatFlat {
public:
  CSheetItemFormatBooklet();
  int getItemType() const override { return 1; }

protected:
  int fillGrey(bool light) const override;
};

class CSheetItemFormatSlimCase : public CSheetItemFormatFlat {
public:
  CSheetItemFormatSlimCase();
  int getItemType() const override { return 2; }
};

class CSheetItemFormatJewelCaseFront : public CSheetItemFormatFlat {
public:
  CSheetItemFormatJewelCaseFront();
  int getItemType() const override { return 3; }
};

// The back inlay with a fold strip on either side.
class CSheetItemFormatJewelCaseBack : public CSheetItemFormat {
public:
  CSheetItemFormatJewelCaseBack();
  int getItemType() const override { return 4; }
  bool createSymbol(graphics::CGraphicContainer* container, int style) override;
  bool createOutline(graphics::CGraphicContainer* container, int extra) override;
  bool createCutMarks(graphics::CGraphicContainer* container) override;
  bool createHotspots(graphics::components::CGraphicControls* controls,
                      graphics::CGraphicContainer* contentBoxOwner) override;
  int getFoldCount() const override;
  graphics::CRectD getFoldRect(int index) const override;
};

// A round label: width is the outer diameter.
class CSheetItemFormatDisc : public CSheetItemFormat {
public:
  CSheetItemFormatDisc();
  int getItemType() const override { return 5; }
  bool createSymbol(graphics::CGraphicContainer* container, int style) override;
  bool createMask(graphics::CGraphicContainer* container, int extra) override;
  bool createOutline(graphics::CGraphicContainer* container, int extra) override;
  bool createCutMarks(graphics::CGraphicContainer* container) override;
  bool createBoundsFrame(graphics::CGraphicContainer* container) override;
};

} // namespace ced
