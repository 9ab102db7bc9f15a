#pragma once

#include <map>

#include "skin/IBaseSkinProvider.h"
#include "veko/base/CObject.h"

namespace common::skin {

// Colour ids of the skinned controls.
enum SkinColourId : int32_t {
  FormForeground = 0,
  FormForegroundDisabled = 1,
  FormBackground = 2,
  ButtonFont = 3,
  ButtonFontDisabled = 4,
  ButtonFontEmboss = 5,
  ListBackground = 15,
};
// Font ids.
enum SkinFontId : int32_t { FormFont = 0, ListFont = 1 };

// The skin of one folder, read from its "skin.xml": under the root, elements
// "color" (id, value "#RRGGBB"), "size" (id, value), "image" (id, file
// relative to the folder, left, top, right, bottom) and "font" (id, face,
// size, bold, italic). A later entry of an id replaces an earlier one; a
// missing or unreadable file gives an empty skin.
class CBaseSkinProvider : public veko::CObject, public virtual veko::gui::IBaseSkinProvider {
public:
  explicit CBaseSkinProvider(const veko::IURI& folder);

  bool hasColour(int32_t id) override;
  uint32_t getColour(int32_t id) override;
  bool hasSize(int32_t id) override;
  int32_t getSize(int32_t id) override;
  bool getImage(int32_t id, veko::P<veko::IURI>& uri, veko::gui::SSkinImageMargins& margins) override;
  bool getFont(int32_t id, veko::gui::SSkinFont& font) override;
  veko::P<veko::IURI> getSkinResource(const veko::String& folder, const veko::String& file) override;

  veko::P<veko::IURI> getFolder() const { return folder; }

private:
  struct SImage {
    veko::P<veko::IURI> uri;
    veko::gui::SSkinImageMargins margins;
  };
  void load();

  veko::P<veko::IURI> folder;
  std::map<int32_t, uint32_t> colours;
  std::map<int32_t, int32_t> sizes;
  std::map<int32_t, SImage> images;
  std::map<int32_t, veko::gui::SSkinFont> fonts;
};

} // namespace common::skin
