#include "playlist/entries/SaveFile.h"

#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/String.h"
#include "veko/win32/AtomicFile.h"

namespace playlist {

void saveListFile(veko::IURI& uri, const void* bytes, size_t count) {
  if (!uri.hasScheme() || uri.isScheme(veko::String::fromLatin1("file"))) {
    veko::writeFileAtomically(uri, bytes, count);
    return;
  }
  veko::P<veko::IOutStream> out = veko::createOutStream(uri, 0, 2, false);
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0) {
    int32_t chunk = count > (1u << 30) ? (1 << 30) : static_cast<int32_t>(count);
    out->write(p, chunk);
    p += chunk;
    count -= static_cast<size_t>(chunk);
  }
  out->flush();
  out->close();
}

} // namespace playlist
