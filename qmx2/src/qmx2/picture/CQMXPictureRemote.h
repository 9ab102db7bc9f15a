#pragma once

#include "qmx2/picture/IQMXPictureRemote.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2::common {

// On a stream: the carried picture's kind, then its own form. Reading
// remakes the kind's class with this carrier's memory manager. As a
// picture itself it answers nothing useful.
class CQMXPictureRemote : public veko::CObject, public virtual IQMXPictureRemote {
public:
  CQMXPictureRemote(IQMXPicture* picture, veko::IMemoryManager* memoryManager);

  veko::P<IQMXPicture> getPicture() override { return picture; }

  double getTimestamp() override { return 0.0; }
  int32_t getWidth() override { return 0; }
  int32_t getHeight() override { return 0; }
  bool isBottomUp() override { return false; }
  veko::P<veko::IMemoryBlock> getPixels(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
  void copyPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  veko::P<IQMXPicture> getRGBPicture() override { return nullptr; }
  int32_t getType() override { return 0; }
  veko::P<veko::IMemoryBlock> getImagePlane(int32_t, int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
  void fillBlack(uint8_t*, int32_t, int32_t, int32_t) override {}
  void copyPlanesTo(uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    int32_t) override {}
  veko::String getConversionName() override { return veko::String(); }
  void shrinkByFour() override {}
  void setTimestamp(double) override {}

  // CQMXError without a carried picture.
  void serialize(veko::IDataOutStream* out) override;
  // CRemoteException "CQMXPictureRemote: unknown picture type received"
  // for a kind other than 1 to 4; false when the picture's sizes do not
  // fit its data (then no picture is carried).
  bool deserialize(veko::IDataInStream* in) override;

private:
  veko::P<IQMXPicture> picture;
  veko::P<veko::IMemoryManager> memoryManager;
};

// An empty picture of the kind (no data, size 0), or null for other kinds.
veko::P<IQMXPictureInt> createEmptyPicture(int32_t type, veko::IMemoryManager* memoryManager);

} // namespace qmx2::common
