/*
 * Builds the cover editor's look in layers and hands out its pictures. The constructor fills in
 * defaults and reads the skin folder's skin.xml; a host provider set later has its own skin.xml
 * read over the same maps, so the last reading of a name wins. Pictures are looked up by file
 * name, first at the provider and then in the folder, and kept in one cache that fills on demand.
 * Rich text buffers take their basic style from the style sheet made in the constructor.
 */
#include "ced/skin/CSkinManager.h"

#include <cstring>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include "ced/skin/SkinNames.h"
#include "graphics/skin/CSkinManager.h"
#include "veko/base/CGlobalObjFactory.h"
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

veko::SingletonKeySlot skinManagerKey;

// A function-local static is built on first use, so the folder can be read or set whatever the
// order in which other statics are initialised.
wxString& instanceFolder() {
  static wxString folder;
  return folder;
}

veko::P<CSkinManager>& createSkinManager(veko::P<CSkinManager>& out) {
  out = veko::makeP<CSkinManager>(instanceFolder());
  return out;
}

// Indexed by item type, 0 to 6. getImageList adds the icons in this order, so a position here is
// also the index in the image list. Types 3 and 4, the two sides of a jewel case, share a picture.
const char* const ItemIcons[] = {"16x16_dvdcase.png",         "16x16_Booklet.png", "16x16_SlimCase.png",
                                 "16x16_JewelCaseButton.png", "16x16_JewelCaseButton.png", "16x16_Disc.png",
                                 "16x16_blue_ray_button.png"};

// Parallel to ItemIcons. These words are part of the picture file names in a skin, so changing one
// loses the area pictures of that item type.
const char* const ItemWords[] = {"dvd-case", "booklet", "slim-case", "jewel-case-front", "jewel-case-back", "disc",
                                 "blu-ray-case"};

} // namespace

veko::P<CSkinManager> CSkinManager::getInstance() {
  return veko::CGlobalObjFactory::getSingleton<CSkinManager>(&skinManagerKey, &createSkinManager);
}

void CSkinManager::setInstanceFolder(const wxString& folder) {
  // Stored before getInstance runs, so that a manager made by that very call already uses the new
  // folder and needs no replacement. When the folder is unchanged the present manager stays, with
  // its cache and provider; a replacement starts without a provider, so setSkinProvider has to
  // follow.
  instanceFolder() = folder;
  // A manager made before the program's folder was known, or for an earlier
  // application of the process, would answer from the wrong folder for good.
  const veko::P<CSkinManager> current = getInstance();
  if (current->getSkinFolder() != folder)
    veko::CGlobalObjFactory::getGlobal()->replaceSingleton(current, veko::makeP<CSkinManager>(folder));
}

CSkinManager::~CSkinManager() = default;

// Needs a running wx application, since it creates fonts, bitmaps and device contexts. The skin
// file comes last so that it overrides the defaults; an unknown colour or gradient name in it
// throws out of the constructor.
CSkinManager::CSkinManager(const wxString& folder) : skinFolder(folder) {
  makeStyleSheet();
  makeKeyBadge("ced.Keyname.Alt", "Alt", "KEY_ALT");
  makeKeyBadge("ced.Keyname.Ctrl", "Ctrl", "KEY_CONTROL");
  makeKeyBadge("ced.Keyname.Shift", "Shift", "KEY_SHIFT");
  // One row per colour id, in id order. The rows of the two ruler markings are replaced below by a
  // system colour, and the rows of the three ids skipped in the loop only keep the later rows in
  // place.
  const unsigned char rgb[SkinColourCount][3] = {
      {218, 235, 253}, {173, 206, 237}, {218, 235, 253}, {173, 206, 237}, {161, 161, 161}, {224, 224, 224},
      {128, 128, 128}, {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {0, 0, 0},       {255, 255, 255},
      {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {0, 0, 0},
      {0, 0, 0},       {255, 255, 255}, {0, 0, 0},       {255, 255, 255}, {255, 255, 255}, {0, 0, 0}};
  for (int32_t id = 0; id < SkinColourCount; ++id) {
    // These three ids name a font, a size and a factor, which live as texts in values. They get no
    // entry in colours, so getColour throws for them and loadSkinFile passes over them in the
    // "colors" section.
    if (id == GraphicAreaFontName || id == GraphicAreaFontSize || id == GraphicAreaBottomOffsetFactor) continue;
    colours[id] = wxColour(rgb[id][0], rgb[id][1], rgb[id][2]);
  }
  colours[RulerMarkingEditor] = colours[RulerMarkingView] = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
  // Kind 1 is "gradientchessplate" in the table of skinGradientKindFromName. A skin entry with an
  // unknown kind gives 0 instead, not this default.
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
    // A missing or unreadable file leaves all settings as they are, and wxLogNull keeps wx from
    // reporting the parse error to the user.
    if (!wxFileName::FileExists(fileName) || !doc.Load(fileName, "UTF-8") || !doc.GetRoot()) return;
  }
  const wxXmlNode* root = doc.GetRoot();
  for (wxXmlNode* entry : entriesOf(root, "colors")) {
    wxString name = entry->GetAttribute("name");
    if (name.empty()) continue;
    // An unknown name throws here and ends the reading. A known name without an entry in colours,
    // such as GraphicAreaFontName, is skipped.
    auto found = colours.find(skinColourIdFromName(name));
    // A text that names no colour keeps the one there: wx asserts when it
    // paints with what such a text makes.
    const wxColour colour(entry->GetAttribute("value"));
    if (found != colours.end() && colour.IsOk()) found->second = colour;
  }
  for (wxXmlNode* entry : entriesOf(root, "gradients")) {
    wxString name = entry->GetAttribute("name");
    if (name.empty()) continue;
    gradientStyles[skinGradientStyleFromName(name)] = skinGradientKindFromName(entry->GetAttribute("value"));
  }
  for (wxXmlNode* entry : entriesOf(root, "values")) {
    // Only names that already have a default are taken over. Others are ignored without an error,
    // unlike in the two sections above.
    auto found = values.find(entry->GetAttribute("name"));
    if (found != values.end()) found->second = entry->GetAttribute("value");
  }
}

void CSkinManager::setSkinProvider(veko::gui::IBaseSkinProvider* newProvider) {
  provider = newProvider;
  // The graphic editor inside the cover editor wears the host's skin too.
  graphics::CSkinManager::getInstance()->setSkinProvider(newProvider);
  // Without a provider no skin file is read. What an earlier provider's file put into the maps
  // stays there.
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
  // The provider's picture takes precedence, so a host can replace single pictures while the rest
  // still come from the skin folder.
  if (provider) {
    veko::P<veko::IURI> replacement = provider->getSkinResource(veko::String::fromLatin1("ced"), wxutil::fromWxString(name));
    if (replacement) return wxutil::toWxString(veko::uriToPath(*replacement));
  }
  wxFileName file(skinFolder, name);
  // With an empty skin folder the name would be resolved against the working directory, hence the
  // extra test. An empty result means that there is no such picture.
  return !skinFolder.empty() && file.FileExists() ? file.GetFullPath() : wxString();
}

const wxBitmap& CSkinManager::getImage(const wxString& name, bool) {
  auto cached = images.find(name);
  // The key badges are found here as well; they have no file and exist only in the cache.
  if (cached != images.end()) return cached->second;
  wxString path = findPicture(name);
  wxBitmap bitmap = path.empty() ? wxBitmap() : wxutil::loadBitmapOfSize(path, 0, 0);
  if (!bitmap.IsOk()) {
    veko::String message = textOf("Could not find image: ", name);
    veko::getLogManager()->error(veko::String::fromLatin1("ced"), message);
    throw veko::CError(message);
  }
  // Map nodes do not move when others are added, and nothing removes entries, so the returned
  // reference holds as long as the manager. A failed lookup is not stored: the next call searches
  // and logs again.
  return images.emplace(name, bitmap).first->second;
}

const wxBitmap& CSkinManager::getScaledImage(const wxString& name, int width, int height, bool flag) {
  // The size is part of the key, so "Disc.png" at 24 x 24 is stored as "Disc.png:24x24" beside the
  // picture in its own size.
  wxString key = wxString::Format("%s:%dx%d", name, width, height);
  auto cached = images.find(key);
  if (cached != images.end()) return cached->second;
  // Scaling starts from the picture in its own size, not from another scaled copy, so no quality
  // is lost by repeated scaling. A missing picture throws here, before anything is cached for this
  // size.
  wxImage image = getImage(name, flag).ConvertToImage();
  if (image.GetWidth() != width || image.GetHeight() != height) image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  return images.emplace(key, wxBitmap(image)).first->second;
}

wxBitmap CSkinManager::getMenuIcon(const wxString& name) {
  const int size = wxutil::scaleByDpi(16);
  try {
    return getScaledImage(name, size, size);
  } catch (const veko::CError&) {
    return wxBitmap();
  }
}

const wxBitmap* CSkinManager::getItemButtonImage(int32_t itemType) {
  static const char* const files[] = {"dvdbutton.png",      "BookletButton.png", "SlimCase.png",       "JewelCaseButton.png",
                                      "JewelCaseButton.png", "DiscButton.png",    "blue_ray_button.png"};
  // Null stands only for a type out of range; a picture missing from the skin throws from
  // getImage.
  if (itemType < 0 || itemType > 6) return nullptr;
  return &getImage(files[itemType]);
}

const wxBitmap* CSkinManager::getItemTypeIcon(int32_t itemType) {
  if (itemType < 0 || itemType > 6) return nullptr;
  int size = wxutil::scaleByDpi(16);
  return &getScaledImage(ItemIcons[itemType], size, size);
}

// Case kinds are numbered differently from item types, because a jewel case is one kind but two
// item types: 4 is Blu-ray here and the jewel case back there. The icon keeps the size of its
// file.
const wxBitmap* CSkinManager::getCaseIcon(int32_t caseKind) {
  static const char* const files[] = {"16x16_dvdcase.png",         "16x16_Booklet.png",         "16x16_SlimCase.png",
                                      "16x16_JewelCaseButton.png", "16x16_blue_ray_button.png", "16x16_Disc.png"};
  if (caseKind < 0 || caseKind > 5) return nullptr;
  return &getImage(files[caseKind]);
}

// Type 5 with the name "label" gives "disc,label.png"; a type outside 0 to 6 gives
// "unknown,label.png".
wxString CSkinManager::itemAreaImageName(int32_t itemType, const wxString& name) {
  const char* word = itemType >= 0 && itemType <= 6 ? ItemWords[itemType] : "unknown";
  return wxString::Format("%s,%s.png", word, name);
}

const wxBitmap& CSkinManager::getItemAreaImage(int32_t itemType, const wxString& name) {
  return getImage(itemAreaImageName(itemType, name));
}

const wxBitmap* CSkinManager::findItemAreaImage(int32_t itemType, const wxString& name) {
  const wxString file = itemAreaImageName(itemType, name);
  // Checked beforehand because getImage would log and throw for a missing picture. A file that
  // exists but cannot be loaded still does both.
  if (images.find(file) == images.end() && findPicture(file).empty()) return nullptr;
  return &getImage(file);
}

wxImageList* CSkinManager::getImageList() {
  // Built once, so the icon size stays the one computed at the first call.
  if (imageList) return imageList.get();
  int size = wxutil::scaleByDpi(16);
  imageList = std::make_unique<wxImageList>(size, size, true, 1);
  for (const char* icon : ItemIcons) {
    wxBitmap bitmap;
    try {
      bitmap = getScaledImage(icon, size, size);
    } catch (const veko::CError&) {
      // Already logged; a blank keeps the later icons at their type's index.
      wxImage blank(size, size);
      // InitAlpha makes the image opaque; zeroing its alpha plane, one byte per pixel, then makes
      // it fully transparent.
      blank.InitAlpha();
      memset(blank.GetAlpha(), 0, size_t(size) * size);
      bitmap = wxBitmap(blank);
    }
    imageList->Add(bitmap);
  }
  return imageList.get();
}

wxString CSkinManager::imageTag(const wxString& name) { return "img[" + name + "]"; }

void CSkinManager::makeKeyBadge(const char* key, const char* label, const wxString& cacheName) {
  const wxColour maskColour(255, 0, 255);
  wxString text = wxutil::translateText(key, label);
  wxBitmap badge(1, 1);
  wxSize extent;
  {
    // Text can only be measured with a bitmap selected into the context, so a 1 x 1 one serves
    // until the real size is known.
    wxMemoryDC measure(badge);
    measure.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    extent = measure.GetTextExtent(text);
  }
  // Leaves 3 pixels left and right and 2 above and below: a text of 20 x 13 gives a badge of 26 x
  // 17, and the black text at (3, 2) sits centred in it.
  badge = wxBitmap(extent.x + 6, extent.y + 4, 24);
  {
    wxMemoryDC dc(badge);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The mask colour fills the whole badge first, so the corners outside the rounded rectangle
    // become transparent once the mask is set.
    dc.SetBackground(wxBrush(maskColour));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(210, 210, 210)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRoundedRectangle(0, 0, badge.GetWidth(), badge.GetHeight(), 3);
    dc.SetTextForeground(wxColour(220, 220, 220));
    // Draws the light copies at (2, 2) and (4, 3), around the black text that follows.
    for (int dx = 2; dx <= 4; dx += 2) dc.DrawText(text, dx, 1 + dx / 2);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 3, 2);
  }
  // Done after the context is gone, since a bitmap should not be used elsewhere while selected
  // into one. The bitmap takes ownership of the mask.
  badge.SetMask(new wxMask(badge, maskColour));
  images[cacheName] = badge;
}

void CSkinManager::makeStyleSheet() {
  styleSheet = std::make_unique<wxRichTextStyleSheet>();
  // Asks wx which face stands for the font family on this system, as the styles store face names.
  const wxString roman = wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL).GetFaceName();
  const wxString swiss = wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL).GetFaceName();
  struct Style {
    const char* name;
    bool paragraph;
    const wxString* face;
    int size, leftIndent, subIndent;
    bool bold, italic, red;
    long flags;
  };
  const Style styles[] = {{"Normal", true, &swiss, 10, 0, 0, false, false, false, 0x63FFF},
                          {"Indented", true, &roman, 12, 100, 0, false, false, false, 0x300},
                          {"Red Bold Indented", true, &roman, 12, 100, 0, true, false, true, 0x37D},
                          {"First Line Indented", true, &swiss, 12, 100, -100, false, false, false, 0x300},
                          {"Bold", false, &roman, 12, 0, 0, true, false, false, 0x10},
                          {"Italic", false, &roman, 12, 0, 0, false, true, false, 0x20},
                          {"Red Bold", false, &roman, 12, 0, 0, true, false, true, 0x15}};
  for (const Style& style : styles) {
    wxRichTextAttr attr;
    attr.SetFontFaceName(*style.face);
    attr.SetFontSize(style.size);
    // The second value shifts the lines after the first relative to it: 100 and -100 indent the
    // first line by 10 mm and put the others back at 0.
    if (style.leftIndent) attr.SetLeftIndent(style.leftIndent, style.subIndent);
    if (style.bold) attr.SetFontWeight(wxFONTWEIGHT_BOLD);
    if (style.red) attr.SetTextColour(*wxRED);
    if (style.italic) attr.SetFontStyle(wxFONTSTYLE_ITALIC);
    // Must follow the setters, which add flags of their own. SetFlags replaces the whole mask, so
    // the table alone decides which attributes the style carries.
    attr.SetFlags(style.flags);
    // The style sheet takes ownership of each definition added to it, here and for the lists
    // below.
    if (style.paragraph) {
      auto* definition = new wxRichTextParagraphStyleDefinition(style.name);
      definition->SetStyle(attr);
      styleSheet->AddParagraphStyle(definition);
    } else {
      auto* definition = new wxRichTextCharacterStyleDefinition(style.name);
      definition->SetStyle(attr);
      styleSheet->AddCharacterStyle(definition);
    }
  }
  const int numbered[] = {wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD,
                          wxTEXT_ATTR_BULLET_STYLE_LETTERS_LOWER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES,
                          wxTEXT_ATTR_BULLET_STYLE_ROMAN_LOWER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES,
                          wxTEXT_ATTR_BULLET_STYLE_ROMAN_UPPER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES};
  const int arabic = wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD;
  auto* bullets = new wxRichTextListStyleDefinition("Bullet List 1");
  auto* numbers = new wxRichTextListStyleDefinition("Numbered List 1");
  auto* outline = new wxRichTextListStyleDefinition("Outline List 1");
  // Covers the ten levels of a wx list style. Indents grow by 6 mm a level, or 12 mm in the
  // outline: level 2 starts at 180 tenths of a millimetre, or 360.
  for (int level = 0; level < 10; ++level) {
    bullets->SetAttributes(level, (level + 1) * 60, 60, wxTEXT_ATTR_BULLET_STYLE_STANDARD,
                           level == 1 || level == 3 ? "standard/square" : "standard/circle");
    // Levels 0 to 3 count as 1., (a), (i) and (I); deeper levels return to 1.
    numbers->SetAttributes(level, (level + 1) * 60, 60,
                           (level < 4 ? numbered[level] : arabic) | wxTEXT_ATTR_BULLET_STYLE_ALIGN_RIGHT);
    outline->SetAttributes(level, (level + 1) * 120, 120,
                           level <= 3 ? wxTEXT_ATTR_BULLET_STYLE_OUTLINE | wxTEXT_ATTR_BULLET_STYLE_PERIOD : arabic);
  }
  styleSheet->AddListStyle(bullets);
  styleSheet->AddListStyle(numbers);
  styleSheet->AddListStyle(outline);
}

wxRichTextAttr CSkinManager::getBasicTextStyle() const {
  wxRichTextAttr attr;
  for (size_t i = 0; i < styleSheet->GetParagraphStyleCount(); ++i)
    if (styleSheet->GetParagraphStyle(i)->GetName().IsSameAs("normal", false)) {
      attr = styleSheet->GetParagraphStyle(i)->GetStyle();
      break;
    }
  // Set last, so it replaces the colour that came with the "Normal" style.
  attr.SetTextColour(provider ? getProviderColour(0) : *wxBLACK);
  return attr;
}

wxRichTextBuffer* CSkinManager::createRichTextBuffer(const wxRichTextBuffer* source) const {
  auto* buffer = new wxRichTextBuffer;
  if (source)
    buffer->Copy(*source);
  else
    buffer->AddParagraph(wxEmptyString);
  // Follows the copy, which brings along the basic style of the source and would otherwise
  // overwrite this one.
  if (styleSheet) buffer->SetBasicStyle(getBasicTextStyle());
  return buffer;
}

wxColour CSkinManager::getProviderColour(int32_t id) const {
  if (!provider) return *wxBLACK;
  return common::skin::colourFromSkinValue(provider->getColour(id));
}

void CSkinManager::applySkin(wxWindow* window) const {
  if (applier && window) applier->applySkinToWindowTree(window);
}

} // namespace ced
