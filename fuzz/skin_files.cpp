// The skin files and the language packs: any bytes read as the skinned
// controls' skin.xml, as the cover editor's skin.xml and as a language pack
// without a wx assertion, within 10 s; what they hold is then applied as
// the program applies it (colours and fonts on windows and in a drawing,
// texts through wx's conversions) without one either, and every text of a
// pack is Unicode that goes to wx and back unchanged.
#include <chrono>
#include <filesystem>
#include <fstream>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include "FuzzWx.h"
#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "ced/text/CLanguagePacks.h"
#include "skin/CBaseSkinProvider.h"
#include "skin/CSkinApplier.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "wxutil/WxText.h"

using namespace veko;

namespace {

std::filesystem::path fileOf(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::filesystem::path dir = fuzz::folder() / folder;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
  return dir;
}

wxString wxPathOf(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// A window with a list box, as the skinned dialogs have.
wxFrame* skinnedFrame() {
  static wxFrame* frame = [] {
    auto* made = new wxFrame(nullptr, wxID_ANY, "skin");
    new wxListBox(made, wxID_ANY);
    return made;
  }();
  return frame;
}

void checkControlsSkin(const std::string& bytes, bool display) {
  const std::filesystem::path folder = fileOf("controls", "skin.xml", bytes);
  P<common::skin::CBaseSkinProvider> provider =
      makeP<common::skin::CBaseSkinProvider>(*CURI::create(String::fromUTF8(folder.string() + "/")));
  if (display) common::skin::CSkinApplier(provider.get()).applySkinToWindowTree(skinnedFrame());
}

void checkEditorSkin(const std::string& bytes, bool display) {
  const std::filesystem::path folder = fileOf("editor", "skin.xml", bytes);
  try {
    ced::CSkinManager skin(wxPathOf(folder));
    if (!display) return;
    wxBitmap bitmap(4, 4);
    wxMemoryDC dc(bitmap);
    for (int32_t id = 0; id < ced::SkinColourCount; ++id) {
      if (id == ced::GraphicAreaFontName || id == ced::GraphicAreaFontSize || id == ced::GraphicAreaBottomOffsetFactor)
        continue;
      dc.SetBrush(wxBrush(skin.getColour(id)));
      dc.SetPen(wxPen(skin.getColour(id)));
      dc.DrawRectangle(0, 0, 4, 4);
    }
  } catch (const CException&) {
    // An unknown name refuses the rest of the file.
  }
}

void checkLanguagePack(const std::string& bytes) {
  const std::filesystem::path folder = fileOf("lang/fuzz", "de-de.qorlang", bytes).parent_path();
  P<ced::CLanguagePacks> packs = makeP<ced::CLanguagePacks>();
  packs->addLanguagePack(wxPathOf(folder), "fuzz");
  for (size_t i = 0; i < packs->getLanguagePackCount("fuzz"); ++i) {
    const ced::SLanguagePack* pack = packs->getLanguagePack("fuzz", i);
    for (const auto& [key, text] : pack->texts) {
      for (const String& each : {key, text})
        fuzz::require(wxutil::fromWxString(wxutil::toWxString(each)) == each, "a text goes to wx and back");
    }
    for (const wxString* name : {&pack->nativeLanguage, &pack->nativeCountry, &pack->comment})
      wxutil::fromWxString(*name);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  const bool display = fuzz::startWx();
  const auto start = std::chrono::steady_clock::now();
  const std::string bytes = fuzz::bytesOf(data, size);
  checkControlsSkin(bytes, display);
  checkEditorSkin(bytes, display);
  checkLanguagePack(bytes);
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
