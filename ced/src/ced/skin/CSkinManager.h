#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/imaglist.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextstyles.h>
#include <wx/string.h>

#include "skin/CSkinApplier.h"
#include "skin/IBaseSkinProvider.h"
#include "veko/base/CObject.h"

namespace ced {

// The cover editor's look: colours, gradient styles and values with
// built-in defaults that "skin.xml" of the skin folder, and then that of the
// host's skin provider, override; and the pictures of the skin folder.
class CSkinManager : public veko::CObject {
public:
  // The process-wide one, made on first use over the folder given to
  // setInstanceFolder before; another folder puts a manager of its own in
  // its place.
  static veko::P<CSkinManager> getInstance();
  static void setInstanceFolder(const wxString& folder);

  // Fills the defaults and the key badges ("KEY_ALT", "KEY_CONTROL",
  // "KEY_SHIFT" in the picture cache), then reads skinFolder/skin.xml when
  // it exists.
  explicit CSkinManager(const wxString& skinFolder);
  ~CSkinManager() override;
  const wxString& getSkinFolder() const { return skinFolder; }

  // Applies the sections "colors", "gradients" and "values" in this order;
  // nothing when the file is no XML. A name that is no colour or style
  // name throws veko::CError "unknown colour string <name>", leaving what
  // was read before applied.
  void loadSkinFile(const wxString& fileName);

  // Keeps the provider, reads its "ced/skin.xml" over the values loaded so
  // far and makes a skin applier for it; null forgets both.
  void setSkinProvider(veko::gui::IBaseSkinProvider* provider);
  bool hasSkinProvider() const { return provider.get() != nullptr; }
  veko::P<veko::gui::IBaseSkinProvider> getSkinProvider() const { return provider; }
  common::skin::SharedSkinApplier getSkinApplier() const { return applier; }

  // veko::CError "could not find color with id: <id>" for an id without colour.
  wxColour getColour(int32_t id) const;
  // veko::CError "could not find gradient with id: <id>".
  int32_t getGradientStyle(int32_t id) const;
  // veko::CError "could not find string with id: <name>".
  wxString getString(const wxString& name) const;

  // A picture of the provider's "ced" skin or of the skin folder, cached;
  // a missing one logs "Could not find image: <name>" under "ced" and
  // throws veko::CError with that text.
  const wxBitmap& getImage(const wxString& name, bool flag = false);
  // The picture at width x height, cached under "<name>:<w>x<h>".
  const wxBitmap& getScaledImage(const wxString& name, int width, int height, bool flag = false);
  // The picture at 16 x 16 scaled to the screen, for a menu entry. One the
  // skin lacks is logged as getImage logs it and gives no bitmap: the entry
  // shows without a picture.
  wxBitmap getMenuIcon(const wxString& name);

  // Item types 0 DVD case, 1 booklet, 2 slim case, 3 and 4 jewel case front
  // and back, 5 disc, 6 Blu-ray case; null outside them.
  const wxBitmap* getItemButtonImage(int32_t itemType);
  const wxBitmap* getItemTypeIcon(int32_t itemType);
  // Case kinds 0 DVD case, 1 booklet, 2 slim case, 3 jewel case, 4 Blu-ray
  // case, 5 disc; null outside them.
  const wxBitmap* getCaseIcon(int32_t caseKind);
  // getImage of "<item type word>,<name>.png".
  const wxBitmap& getItemAreaImage(int32_t itemType, const wxString& name);
  // The same picture, or null without a word in the log when the skin has
  // none: most skins picture only some areas.
  const wxBitmap* findItemAreaImage(int32_t itemType, const wxString& name);
  // 16 x 16 icons (scaled to the screen) of the seven item types in type
  // order; a picture the skin lacks leaves a blank icon at its index.
  wxImageList* getImageList();
  // "img[<name>]": a picture reference inside the editor's styled texts.
  static wxString imageTag(const wxString& name);

  wxRichTextStyleSheet* getStyleSheet() const { return styleSheet.get(); }
  // A copy of source, or one empty paragraph; owned by the caller.
  wxRichTextBuffer* createRichTextBuffer(const wxRichTextBuffer* source) const;
  // The "Normal" paragraph style in the provider's colour 0, else black.
  wxRichTextAttr getBasicTextStyle() const;
  // The provider's colour 0x00BBGGRR; black without a provider.
  wxColour getProviderColour(int32_t id) const;
  // Skins the window and its children through the provider; nothing without one.
  void applySkin(wxWindow* window) const;

private:
  static wxString itemAreaImageName(int32_t itemType, const wxString& name);
  wxString findPicture(const wxString& name) const;
  void makeStyleSheet();
  void makeKeyBadge(const char* key, const char* label, const wxString& cacheName);

  wxString skinFolder;
  std::map<int32_t, wxColour> colours;
  std::map<int32_t, int32_t> gradientStyles;
  std::map<wxString, wxString> values;
  veko::P<veko::gui::IBaseSkinProvider> provider;
  common::skin::SharedSkinApplier applier;
  std::map<wxString, wxBitmap> images;
  std::unique_ptr<wxRichTextStyleSheet> styleSheet;
  std::unique_ptr<wxImageList> imageList;
};

} // namespace ced
