/*
 * Reads the folder's skin.xml once, at construction, into maps keyed by id, and answers lookups
 * from these maps. The XML file and the images are both located through getSkinResource, which
 * gives null unless the name stays inside the folder and the file exists. Colour, size and image
 * entries without a usable value are skipped without an error.
 */
#include "skin/CBaseSkinProvider.h"

#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "wxutil/WxText.h"
#include "wxutil/XmlNodes.h"

namespace common::skin {

namespace {

// True for "1" and for "true" in any letter case; a missing attribute reads as false.
bool readBool(const wxXmlNode* node, const wxString& name) {
  wxString text = node->GetAttribute(name, "false");
  return text.CmpNoCase("true") == 0 || text == "1";
}

// Throws CError with the id appended to the given text when the map lacks it, so callers ask the
// matching has method first.
template <class T>
T valueOf(const std::map<int32_t, T>& values, int32_t id, const char* missing) {
  auto found = values.find(id);
  if (found == values.end()) throw veko::CError(veko::String::fromLatin1(missing).append(veko::String::fromInt(id)));
  return found->second;
}

} // namespace

// The folder is set before load runs, because load resolves file names against it.
CBaseSkinProvider::CBaseSkinProvider(const veko::IURI& folderUri) : folder(veko::CURI::create(folderUri)) { load(); }

void CBaseSkinProvider::load() {
  veko::P<veko::IURI> file = getSkinResource(veko::String(), veko::String::fromLatin1("skin.xml"));
  if (!file) return;
  wxXmlDocument doc;
  {
    // Keeps wx from reporting a malformed file to the user while this block lasts; the skin then
    // simply stays empty.
    wxLogNull quiet;
    if (!doc.Load(wxutil::toWxString(veko::uriToPath(*file)), "UTF-8") || !doc.GetRoot()) return;
  }
  for (wxXmlNode* node = doc.GetRoot()->GetChildren(); node; node = node->GetNext()) {
    // Text and comments between the elements are nodes too and are passed over.
    if (node->GetType() != wxXML_ELEMENT_NODE) continue;
    const int missing = -1;
    int id = wxutil::readXmlIntAttribute(node, "id", missing);
    // Catches the fallback -1 as well as negative ids in the file, so stored ids start at 0.
    if (id < 0) continue;
    wxString name = node->GetName();
    if (name == "color") {
      wxColour colour(node->GetAttribute("value"));
      // Red goes into the lowest byte: "#112233" is stored as 0x00332211.
      if (colour.IsOk()) colours[id] = uint32_t(colour.Red()) | uint32_t(colour.Green()) << 8 | uint32_t(colour.Blue()) << 16;
    } else if (name == "size") {
      // INT_MIN marks an absent value, so 0 and ordinary negative sizes can still be stored.
      int value = wxutil::readXmlIntAttribute(node, "value", INT_MIN);
      if (value != INT_MIN) sizes[id] = value;
    } else if (name == "image") {
      veko::P<veko::IURI> uri = getSkinResource(veko::String(), wxutil::fromWxString(node->GetAttribute("file")));
      // An earlier image of the same id stays in place when this one has no usable file.
      if (!uri) continue;
      SImage image{uri, {wxutil::readXmlIntAttribute(node, "left", 0), wxutil::readXmlIntAttribute(node, "top", 0),
                         wxutil::readXmlIntAttribute(node, "right", 0), wxutil::readXmlIntAttribute(node, "bottom", 0)}};
      images[id] = image;
    } else if (name == "font") {
      veko::gui::SSkinFont font;
      font.face = wxutil::fromWxString(node->GetAttribute("face"));
      // A font without a size is stored with 0, which CSkinApplier::font later treats as no font.
      font.pointSize = wxutil::readXmlIntAttribute(node, "size", 0);
      font.bold = readBool(node, "bold");
      font.italic = readBool(node, "italic");
      fonts[id] = font;
    }
  }
}

bool CBaseSkinProvider::hasColour(int32_t id) { return colours.count(id) != 0; }

uint32_t CBaseSkinProvider::getColour(int32_t id) { return valueOf(colours, id, "skin has no colour with id: "); }

bool CBaseSkinProvider::hasSize(int32_t id) { return sizes.count(id) != 0; }

int32_t CBaseSkinProvider::getSize(int32_t id) { return valueOf(sizes, id, "skin has no size with id: "); }

bool CBaseSkinProvider::getImage(int32_t id, veko::P<veko::IURI>& uri, veko::gui::SSkinImageMargins& margins) {
  auto found = images.find(id);
  if (found == images.end()) return false;
  uri = found->second.uri;
  margins = found->second.margins;
  return true;
}

bool CBaseSkinProvider::getFont(int32_t id, veko::gui::SSkinFont& font) {
  auto found = fonts.find(id);
  if (found == fonts.end()) return false;
  font = found->second;
  return true;
}

veko::P<veko::IURI> CBaseSkinProvider::getSkinResource(const veko::String& subFolder, const veko::String& file) {
  if (file.isEmpty()) return nullptr;
  std::string relative = subFolder.isEmpty() ? file.toStdString() : subFolder.toStdString() + "/" + file.toStdString();
  veko::P<veko::IURI> reference = veko::CURI::create(veko::String::fromUTF8(relative));
  veko::P<veko::IURI> resolved = veko::CURI::resolveConfined(*folder, *reference);
  // This test must come before the file check, which dereferences the result; null means that the
  // name leaves the skin folder.
  if (!resolved) return nullptr;
  if (!wxFileName::FileExists(wxutil::toWxString(veko::uriToPath(*resolved)))) return nullptr;
  return resolved;
}

} // namespace common::skin
