/*
 * Looks up colours and fonts by id in the provider and sets them on single windows or whole trees.
 * Registered windows are also hooked through the message override, which calls back into
 * applySkinToWindowTree and forgetWindow. The list holds plain pointers and owns no window, so a
 * destroyed window has to leave it.
 */
#include "skin/CSkinApplier.h"

#include <algorithm>

#include <wx/listbox.h>
#include <wx/window.h>

#include "skin/CBaseSkinProvider.h"
#include "wxutil/WxText.h"

namespace common::skin {

namespace {

constexpr int32_t MaxFontPoints = 4096;

} // namespace

// The lowest byte is red: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
wxColour colourFromSkinValue(uint32_t value) {
  return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8 & 0xFF),
                  static_cast<unsigned char>(value >> 16 & 0xFF));
}

CSkinApplier::CSkinApplier(veko::gui::IBaseSkinProvider* p) : provider(p) {}

CSkinApplier::~CSkinApplier() {
  // The bound handlers lead back to this applier, so windows that live on must be unhooked before
  // it goes.
  for (wxWindow* window : registered) messages.detach(window);
}

std::optional<wxColour> CSkinApplier::colour(int32_t id) const {
  // hasColour is asked first because getColour throws for an undefined id.
  if (!provider || !provider->hasColour(id)) return std::nullopt;
  return colourFromSkinValue(provider->getColour(id));
}

std::optional<wxFont> CSkinApplier::font(int32_t id) const {
  veko::gui::SSkinFont skinFont;
  if (!provider || !provider->getFont(id, skinFont) || skinFont.pointSize <= 0) return std::nullopt;
  // A size from the file beyond what a screen shows overflows wx's font code.
  return wxFont(std::min(skinFont.pointSize, MaxFontPoints), wxFONTFAMILY_DEFAULT,
                skinFont.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                skinFont.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxutil::toWxString(skinFont.face));
}

void CSkinApplier::applySkinToWindow(wxWindow* window) {
  if (!window) return;
  bool list = window->IsKindOf(wxCLASSINFO(wxListBox));
  if (auto c = colour(FormForeground)) window->SetForegroundColour(*c);
  if (auto c = colour(list ? ListBackground : FormBackground)) window->SetBackgroundColour(*c);
  if (auto f = font(list ? ListFont : FormFont)) window->SetFont(*f);
}

void CSkinApplier::applySkinToWindowTree(wxWindow* window) {
  if (!window) return;
  applySkinToWindow(window);
  for (wxWindow* child : window->GetChildren()) applySkinToWindowTree(child);
}

void CSkinApplier::registerWindow(wxWindow* window) {
  if (!window) return;
  // A window already listed keeps its one pair of hooks; binding again would run the handlers
  // twice for an event.
  if (std::find(registered.begin(), registered.end(), window) == registered.end()) messages.attach(window);
  registered.push_back(window);
}

void CSkinApplier::forgetWindow(wxWindow* window) {
  if (std::find(registered.begin(), registered.end(), window) == registered.end()) return;
  messages.detach(window);
  std::erase(registered, window);
}

} // namespace common::skin
