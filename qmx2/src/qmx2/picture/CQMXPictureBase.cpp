#include "qmx2/picture/CQMXPictureBase.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "qmx2/common/CQMXError.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::common {

int64_t CQMXPictureBase::requiredBytes(int32_t type, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return -1;
  const int64_t pixels = int64_t{w} * h;
  // The converted form has 4 bytes a pixel and must fit a block too; tested
  // first, so that no product below can overflow.
  if (pixels > std::numeric_limits<int32_t>::max() / 4) return -1;
  int64_t bytes;
  switch (type) {
  case PictureRGB: bytes = pixels * 4; break;
  case PictureYUY2: bytes = pixels * 2; break;
  case PictureNV12: bytes = pixels + pixels / 2; break;
  case PictureYV12: bytes = pixels + 2 * (pixels / 4); break;
  default: return -1;
  }
  return bytes;
}

CQMXPictureBase::CQMXPictureBase(int32_t type, veko::IMemoryManager* mm, double t, veko::IMemoryBlock* d, int32_t w,
                                 int32_t h, bool b)
    : memoryManager(mm), timestamp(t), data(d), width(w), height(h), bottomUp(b) {
  if (!memoryManager) memoryManager = veko::createMemoryManager();
  if (!data) data = memoryManager->getBlock(0);
  const int64_t required = requiredBytes(type, w, h);
  if (required < 0 || data->getSize() < required)
    throw CQMXError(veko::String::fromLatin1("picture data does not fit its size"));
}

void CQMXPictureBase::replaceData(veko::IMemoryBlock* d, int32_t w, int32_t h) {
  data = d;
  width = w;
  height = h;
}

void CQMXPictureBase::serialize(veko::IDataOutStream* out) {
  out->writeDouble(timestamp);
  out->writeInt(width);
  out->writeInt(height);
  out->writeBool(bottomUp);
  data->serialize(out);
}

bool CQMXPictureBase::deserialize(veko::IDataInStream* in) {
  const double t = in->readDouble();
  const int32_t w = in->readInt();
  const int32_t h = in->readInt();
  const bool b = in->readBool();
  // The picture's own size bounds what is kept of its block: a size that
  // lies costs no allocation, what lies beyond the pixels is skipped.
  const int64_t required = requiredBytes(getType(), w, h);
  const int32_t n = veko::readSerializedBlockSize(*in);
  const int32_t kept = required < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(n, required));
  // A fresh block: the old one may be shared with plane views and chunks.
  veko::P<veko::IMemoryBlock> block = memoryManager->getBlock(0);
  veko::readSerializedBlockBytes(*block, *in, kept);
  if (n > kept) in->skipFully(n - kept);
  if (required < 0 || block->getSize() < required) return false;
  timestamp = t;
  bottomUp = b;
  replaceData(block.get(), w, h);
  return true;
}

void copyPlaneRow(const uint8_t* plane, int64_t pitch, int64_t planeRows, int64_t rowBytes, int64_t row,
                  int64_t xBytes, int64_t wBytes, uint8_t* dst) {
  if (wBytes <= 0) return;
  if (row < 0 || row >= planeRows) {
    std::memset(dst, 0, static_cast<size_t>(wBytes));
    return;
  }
  const int64_t from = std::clamp<int64_t>(xBytes, 0, rowBytes);
  const int64_t to = std::clamp<int64_t>(xBytes + wBytes, 0, rowBytes);
  const int64_t lead = std::min(from - xBytes, wBytes);
  if (lead > 0) std::memset(dst, 0, static_cast<size_t>(lead));
  if (to > from) std::memcpy(dst + (from - xBytes), plane + row * pitch + from, static_cast<size_t>(to - from));
  const int64_t done = std::max(lead, to - xBytes);
  if (done < wBytes) std::memset(dst + done, 0, static_cast<size_t>(wBytes - done));
}

} // namespace qmx2::common
