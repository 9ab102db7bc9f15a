#pragma once

#include "filetag/IFileTag.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace filetag {

// Picks the tag class of a file by its extension. A temporary suffix
// (such as "kvtemp") is cut off an extension that ends with it, so a file
// being written as song.mp3kvtemp counts as ".mp3". Both settings are
// written once at start-up and only read afterwards.
class CFileTagFactory : public veko::CObject {
public:
  CFileTagFactory() = default;

  // The tag of the file, opened; null for an unsupported type when empty
  // tags are not allowed. A failing open reaches the caller.
  veko::P<IFileTag> createFileTag(const veko::IURI& uri);
  // Whether the extension names a supported tag format. ".ape" is not
  // among them although createFileTag makes a tag for it.
  bool supportsUri(const veko::IURI& uri);

  void setAllowEmptyTag(bool allow) { allowEmptyTag = allow; }
  void setTemporarySuffix(const veko::String& suffix) { temporarySuffix = suffix; }

private:
  veko::String extensionOf(const veko::IURI& uri) const;

  bool allowEmptyTag = false;
  veko::String temporarySuffix;
};

veko::P<CFileTagFactory> getFileTagFactory();

} // namespace filetag
