/*
 * Reduces the hash of a text or of a URI's content to the stream update, and the hex form to
 * getDigest, so an algorithm has to supply only those two.
 */
#include "vexhash/hashlib/CAbstractHash.h"

#include <cstring>

#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/IURI.h"
#include "veko/values/HexString.h"

namespace vexhash::hashlib {

void CAbstractHash::update(const veko::String& text) {
  // The UTF-8 bytes without the terminator.
  veko::P<veko::IInStream> stream = veko::createStringInStream(text.toStdString().c_str());
  update(*stream);
}

void CAbstractHash::update(veko::IURI& uri) {
  veko::P<veko::IInStream> stream = veko::openStream(uri, 1);
  update(*stream);
}

// Goes through getDigest, so asking for the hex form finishes the hash too.
veko::String CAbstractHash::getDigestHex() {
  veko::P<veko::IMemoryBlock> digest = getDigest();
  return veko::toHexString(digest->getData(), digest->getSize());
}

} // namespace vexhash::hashlib
