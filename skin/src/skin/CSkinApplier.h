#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>

#include "skin/CBaseSkinMessageOverride.h"
#include "skin/IBaseSkinProvider.h"

class wxWindow;

namespace common::skin {

// Gives wx windows the colours and fonts of one skin provider.
class CSkinApplier {
public:
  explicit CSkinApplier(veko::gui::IBaseSkinProvider* provider);
  // Registered windows that outlive the applier are left unhooked.
  ~CSkinApplier();
  CSkinApplier(const CSkinApplier&) = delete;
  CSkinApplier& operator=(const CSkinApplier&) = delete;

  // The window and every child: foreground colour 0 and background colour
  // 2 of the skin, its form font; list boxes colour 0 on colour 15 in the
  // list font. What the skin does not define stays as it is.
  void applySkinToWindowTree(wxWindow* window);
  void applySkinToWindow(wxWindow* window);
  // The window stays skinned while it lives (see CBaseSkinMessageOverride)
  // and leaves the list when it is destroyed.
  void registerWindow(wxWindow* window);
  void forgetWindow(wxWindow* window);
  const std::vector<wxWindow*>& getRegisteredWindows() const { return registered; }
  veko::P<veko::gui::IBaseSkinProvider> getProvider() const { return provider; }

  std::optional<wxColour> colour(int32_t id) const;
  std::optional<wxFont> font(int32_t id) const;

private:
  veko::P<veko::gui::IBaseSkinProvider> provider;
  std::vector<wxWindow*> registered;
  CBaseSkinMessageOverride messages{*this};
};

using SharedSkinApplier = std::shared_ptr<CSkinApplier>;

// 0x00BBGGRR as a wxColour.
wxColour colourFromSkinValue(uint32_t value);

} // namespace common::skin
