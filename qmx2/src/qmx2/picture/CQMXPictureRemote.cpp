/*
 * Sends a picture through a stream as its type number followed by the picture's own serialised
 * form. On reading, the number must come first, because it selects the class that then reads the
 * rest.
 */
#include "qmx2/picture/CQMXPictureRemote.h"

#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/CNV12Picture.h"
#include "qmx2/picture/CRGBPicture.h"
#include "qmx2/picture/CYUY2Picture.h"
#include "qmx2/picture/CYV12Picture.h"
#include "veko/errors/CException.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::common {

// The null data becomes an empty block in the base constructor, and size 0 needs no bytes, so its
// size check passes.
veko::P<IQMXPictureInt> createEmptyPicture(int32_t type, veko::IMemoryManager* mm) {
  switch (type) {
  case PictureRGB: return veko::makeP<CRGBPicture>(mm, 0.0, nullptr, 0, 0, false);
  case PictureYUY2: return veko::makeP<CYUY2Picture>(mm, 0.0, nullptr, 0, 0, false);
  case PictureNV12: return veko::makeP<CNV12Picture>(mm, 0.0, nullptr, 0, 0, false);
  case PictureYV12: return veko::makeP<CYV12Picture>(mm, 0.0, nullptr, 0, 0, false);
  default: return nullptr;
  }
}

CQMXPictureRemote::CQMXPictureRemote(IQMXPicture* p, veko::IMemoryManager* mm) : picture(p), memoryManager(mm) {}

void CQMXPictureRemote::serialize(veko::IDataOutStream* out) {
  if (!picture) throw CQMXError(veko::String::fromLatin1("CQMXPictureRemote: no picture to write"));
  out->writeInt(picture->getType());
  picture->serialize(out);
}

bool CQMXPictureRemote::deserialize(veko::IDataInStream* in) {
  // Dropped before anything is read, so a failed read cannot leave the earlier picture in place.
  picture = nullptr;
  veko::P<IQMXPictureInt> received = createEmptyPicture(in->readInt(), memoryManager.get());
  if (!received)
    throw veko::CRemoteException(veko::String::fromLatin1("CQMXPictureRemote: unknown picture type received"),
                                 veko::String());
  if (!received->deserialize(in)) return false;
  // Stored only after a complete read, so getPicture does not hand out a half-read picture.
  picture = received;
  return true;
}

} // namespace qmx2::common
