/*
 * Supplies what playlist formats have in common, so that a format class adds its name, its
 * extensions and the loading and saving.
 */
#pragma once

#include <initializer_list>

#include "playlist/model/IPlaylistFileType.h"
#include "veko/base/CObject.h"

namespace playlist {

class CPlaylistFileTypeBase : public veko::CObject, public virtual IPlaylistFileType {
public:
  CPlaylistFileTypeBase(const veko::String& displayName, std::initializer_list<const char*> extensions);

  veko::P<veko::IURI> getIconURI() override { return nullptr; }
  veko::String getDisplayName() override { return displayName; }
  veko::P<veko::IConstEnum> getExtensions() override;
  veko::String getApplicationName() override { return veko::String(); }
  veko::P<veko::IURI> getApplicationURI() override { return nullptr; }
  bool isExtensionSupported(const veko::String& extension) override;
  // Hands out the very array isExtensionSupported searches, so a caller that changes it changes
  // which extensions this format takes.
  veko::P<veko::IArray> getExtensionArray() override { return extensions; }

private:
  veko::String displayName;
  veko::P<veko::IArray> extensions;
};

} // namespace playlist
