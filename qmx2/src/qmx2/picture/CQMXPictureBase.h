#pragma once

#include <cstdint>

#include "qmx2/picture/IQMXPictureInt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2::common {

// What every picture kind keeps: its memory manager, time, data block,
// size and row order, and its own serialised form (time, width, height,
// flag, block). The block must hold at least the kind's bytes for the
// size; a picture read from a stream is checked the same way.
class CQMXPictureBase : public veko::CObject, public virtual IQMXPictureInt {
public:
  double getTimestamp() override { return timestamp; }
  int32_t getWidth() override { return width; }
  int32_t getHeight() override { return height; }
  bool isBottomUp() override { return bottomUp; }
  void setTimestamp(double t) override { timestamp = t; }

  void serialize(veko::IDataOutStream* out) override;
  // False, the picture unchanged, when the sizes do not fit the data.
  bool deserialize(veko::IDataInStream* in) override;

  // Bytes the kind needs for a picture of this size, or -1 when the size
  // is negative or too large.
  static int64_t requiredBytes(int32_t type, int32_t width, int32_t height);

protected:
  // Throws CQMXError when the block does not fit the size.
  CQMXPictureBase(int32_t type, veko::IMemoryManager* memoryManager, double timestamp, veko::IMemoryBlock* data,
                  int32_t width, int32_t height, bool bottomUp);
  // Replaces data and size (after shrinking); drops what depends on them.
  virtual void replaceData(veko::IMemoryBlock* data, int32_t width, int32_t height);
  const uint8_t* bytes() const { return data ? data->getData() : nullptr; }

  veko::P<veko::IMemoryManager> memoryManager;
  double timestamp;
  veko::P<veko::IMemoryBlock> data;
  int32_t width;
  int32_t height;
  bool bottomUp;
};

// Copies wBytes bytes of one row of a plane from byte xBytes on to dst;
// bytes outside the plane (rows planeRows, rowBytes per row) are zero.
void copyPlaneRow(const uint8_t* plane, int64_t pitch, int64_t planeRows, int64_t rowBytes, int64_t row,
                  int64_t xBytes, int64_t wBytes, uint8_t* dst);

} // namespace qmx2::common
