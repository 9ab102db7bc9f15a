#pragma once

#include <wx/string.h>

#include "graphics/model/GraphicElementType.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/win32/IUniqueNumberGenerator.h"

namespace graphics {

class CGraphicElement;

// Offered the names that are not built-in types.
class IGraphicElementFactory : public virtual veko::IBase {
public:
  virtual veko::P<CGraphicElement> createElement(const wxString& typeName) = 0;
};

// The content ids that elements may be bound to.
class IContentProvider : public virtual veko::IBase {
public:
  virtual int getContentIdCount() = 0;
  virtual wxString getContentId(int index) = 0;
  virtual wxString getSampleText(const wxString& contentId) = 0;
  virtual wxString getContentDisplayName(const wxString& contentId) = 0;
};

// Names and numbers outside the table throw wxutil::CWXError.
wxString GraphicTypeToXml(int32_t type);
GraphicElementType GraphicTypeFromXml(const wxString& name);
bool isGraphicTypeName(const wxString& name);
wxString getGraphicTypeDisplayName(int32_t type);

// Built-in names first, then the registered factories in their order.
veko::P<CGraphicElement> createElement(const wxString& name);
veko::P<CGraphicElement> createElementOfType(int32_t type);

void registerElementFactory(IGraphicElementFactory* factory);
void setContentProvider(IContentProvider* provider);
veko::P<IContentProvider> getContentProvider();

// Where the element classes make themselves known to createElement: the
// class of a built-in type number, and the built-in classes that go by a
// name of their own ("animation-image"), which registered factories can
// never take over. A later call replaces the creator.
using ElementCreator = veko::P<CGraphicElement> (*)();
void setBuiltinElementCreator(GraphicElementType type, ElementCreator creator);
void setNamedElementCreator(const wxString& typeName, ElementCreator creator);
// The type name of the animation image element.
inline constexpr const char* AnimationImageTypeName = "animation-image";

veko::P<veko::IUniqueNumberGenerator> getElementIdGenerator();

} // namespace graphics
