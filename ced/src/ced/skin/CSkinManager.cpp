#include "ced/skin/CSkinManager.h"

#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include "ced/skin/SkinNames.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/uri/IPathes.h"
#include "wxutil/Bitmaps.h"
#include "wxutil/WxText.h"
#include "wxutil/XmlNodes.h"

namespace ced {

namespace {

veko::String textOf(const char* prefix, const wxString& what) {
  return veko::String::fromLatin1(prefix).append(wxutil::fromWxString(what));
}

// The entries of one section: its "value" children, in document order.
std::vector<wxXmlNode*> entriesOf(const wxXmlNode* root, const char* section) {
  std::vector<wxXmlNode*> entries;
  wxutil::collectChildNodes(wxutil::findChildNode(root, section), "value", entries);
  return entries;
}

} // namespace

CSkinManager::CSkinManager(const wxString& folder) : skinFolder(folder) {
  const unsigned char rgb[SkinColourCount][3] = {
      {218, 235, 253}, {173, 206, 237}, {218, 235, 253}, {173, 206, 237}, {161, 161, 161}, {224, 224, 224},
      {128, 128, 128}, {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {0, 0, 0},       {255, 255, 255},
      {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {0, 0, 0},
      {0, 0, 0},       {255, 255, 255}, {0, 0, 0},       {255, 255, 255}, {255, 255, 255}, {0, 0, 0}};
  for (int32_t id = 0; id < SkinColourCount; ++id) {
    if (id == GraphicAreaFontName || id == GraphicAreaFontSize || id == GraphicAreaBottomOffsetFactor) continue;
    colours[id] = wxColour(rgb[id][0], rgb[id][1], rgb[id][2]);
  }
  colours[RulerMarkingEditor] = colours[RulerMarkingView] = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
  for (int32_t style = 0; style < SkinGradientStyleCount; ++style) gradientStyles[style] = 1;
  values["GraphicAreaFontName"] = "Arial";
  values["GraphicAreaFontSize"] = "10";
  values["GraphicAreaBottomOffsetFactor"] = "0.0";
  wxFileName file(skinFolder, "skin.xml");
  if (!skinFolder.empty() && file.FileExists()) loadSkinFile(file.GetFullPath());
}

void CSkinManager::loadSkinFile(const wxString& fileName) {
  wxXmlDocument doc;
  {
    wxLogNull quiet;
    if (!wxFileName::FileExists(fileName) || !doc.Load(fileName, "UTF-8") || !doc.GetRoot()) return;
  }
  const wxXmlNode* root = doc.GetRoot();
  for (wxXmlNode* entry : entriesOf(root, "colors")) {
    wxString name = entry->GetAttribute("name");
    if (name.empty()) continue;
    auto found = colours.find(skinColourIdFromName(name));
    if (found != colours.end()) found->second = wxColour(entry->GetAttribute("value"));
  }
  for (wxXmlNode* entry : entriesOf(root, "gradients")) {
    wxString name = entry->GetAttribute("name");
    if (name.empty()) continue;
    gradientStyles[skinGradientStyleFromName(name)] = skinGradientKindFromName(entry->GetAttribute("value"));
  }
  for (wxXmlNode* entry : entriesOf(root, "values")) {
    auto found = values.find(entry->GetAttribute("name"));
    if (found != values.end()) found->second = entry->GetAttribute("value");
  }
}

void CSkinManager::setSkinProvider(veko::gui::IBaseSkinProvider* newProvider) {
  provider = newProvider;
  if (!provider) {
    applier.reset();
    return;
  }
  veko::P<veko::IURI> file = provider->getSkinResource(veko::String::fromLatin1("ced"), veko::String::fromLatin1("skin.xml"));
  applier = std::make_shared<common::skin::CSkinApplier>(provider.get());
  if (file) loadSkinFile(wxutil::toWxString(veko::uriToPath(*file)));
}

wxColour CSkinManager::getColour(int32_t id) const {
  auto found = colours.find(id);
  if (found == colours.end()) throw veko::CError(textOf("could not find color with id: ", wxString::Format("%d", id)));
  return found->second;
}

int32_t CSkinManager::getGradientStyle(int32_t id) const {
  auto found = gradientStyles.find(id);
  if (found == gradientStyles.end())
    throw veko::CError(textOf("could not find gradient with id: ", wxString::Format("%d", id)));
  return found->second;
}

wxString CSkinManager::getString(const wxString& name) const {
  auto found = values.find(name);
  if (found == values.end()) throw veko::CError(textOf("could not find string with id: ", name));
  return found->second;
}

wxString CSkinManager::findPicture(const wxString& name) const {
  // Names are file names of the skin, never paths out of it.
  if (name.empty() || name.Contains("/") || name.Contains("\\") || name == "." || name == "..") return wxString();
  if (provider) {
    veko::P<veko::IURI> replacement = provider->getSkinResource(veko::String::fromLatin1("ced"), wxutil::fromWxString(name));
    if (replacement) return wxutil::toWxString(veko::uriToPath(*replacement));
  }
  wxFileName file(skinFolder, name);
  return !skinFolder.empty() && file.FileExists() ? file.GetFullPath() : wxString();
}

const wxBitmap& CSkinManager::getImage(const wxString& name, bool) {
  auto cached = images.find(name);
  if (cached != images.end()) return cached->second;
  wxString path = findPicture(name);
  wxBitmap bitmap = path.empty() ? wxBitmap() : wxutil::loadBitmapOfSize(path, 0, 0);
  if (!bitmap.IsOk()) {
    veko::String message = textOf("Could not find image: ", name);
    veko::getLogManager()->error(veko::String::fromLatin1("ced"), message);
    throw veko::CError(message);
  }
  return images.emplace(name, bitmap).first->second;
}

const wxBitmap& CSkinManager::getScaledImage(const wxString& name, int width, int height, bool flag) {
  wxString key = wxString::Format("%s:%dx%d", name, width, height);
  auto cached = images.find(key);
  if (cached != images.end()) return cached->second;
  wxImage image = getImage(name, flag).ConvertToImage();
  if (image.GetWidth() != width || image.GetHeight() != height) image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  return images.emplace(key, wxBitmap(image)).first->second;
}

const wxBitmap* CSkinManager::getItemButtonImage(int32_t itemType) {
  static const char* const files[] = {"dvdbutton.png",      "BookletButton.png", "SlimCase.png",       "JewelCaseButton.png",
                                      "JewelCaseButton.png", "DiscButton.png",    "blue_ray_button.png"};
  if (itemType < 0 || itemType > 6) return nullptr;
  return &getImage(files[itemType]);
}

namespace {
const char* const ItemIcons[] = {"16x16_dvdcase.png",         "16x16_Booklet.png", "16x16_SlimCase.png",
                                 "16x16_JewelCaseButton.png", "16x16_JewelCaseButton.png", "16x16_Disc.png",
                                 "16x16_blue_ray_button.png"};
}

const wxBitmap* CSkinManager::getItemTypeIcon(int32_t itemType) {
  if (itemType < 0 || itemType > 6) return nullptr;
  int size = wxutil::scaleByDpi(16);
  return &getScaledImage(ItemIcons[itemType], size, size);
}

const wxBitmap* CSkinManager::getCaseIcon(int32_t caseKind) {
  static const char* const files[] = {"16x16_dvdcase.png",         "16x16_Booklet.png",         "16x16_SlimCase.png",
                                      "16x16_JewelCaseButton.png", "16x16_blue_ray_button.png", "16x16_Disc.png"};
  if (caseKind < 0 || caseKind > 5) return nullptr;
  return &getImage(files[caseKind]);
}

const wxBitmap& CSkinManager::getPngImage(const wxString& baseName) { return getImage(baseName + ".png"); }

} // namespace ced
