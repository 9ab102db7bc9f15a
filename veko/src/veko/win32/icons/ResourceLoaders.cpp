/*
 * Resolves icon and menu URIs, and icon indexes within modules, to handles. loadResourceIcon
 * branches on the scheme: winModRes looks up a registered module resource, winHandle takes over or
 * duplicates a live handle, and other URIs are mapped to a native path and read as an icon file.
 * With LR_SHARED, module and file icons come from the shared handles under a key that includes the
 * size; otherwise the caller gets a handle of its own to destroy. Failure is reported as 0.
 */
#include "veko/win32/icons/ResourceLoaders.h"

#include <string>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/IRGBAImage.h"
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/icons/CWin32IconHandleURI.h"
#include "veko/win32/icons/IconImages.h"
#include "veko/win32/icons/IconTheme.h"
#include "veko/win32/icons/ModuleResources.h"
#include "veko/win32/icons/SystemImageList.h"

namespace veko::win32 {

namespace {

struct SSystemIcon {
  const char* module;
  int32_t index;
  const char* iconName;
};

// The icons of the system modules that the standard icons name. Ids whose
// picture has no freedesktop counterpart draw the unknown-file icon.
const SSystemIcon SystemIcons[] = {
    {"shell32", 0, "unknown"},
    {"shell32", -1, "unknown"},
    {"shell32", -2, "text-x-generic"},
    {"shell32", -3, "application-x-executable"},
    {"shell32", -4, "folder"},
    {"shell32", -5, "folder-open"},
    {"shell32", -18, "network-workgroup"},
    {"shell32", -44, "starred"},
    {"shell32", -236, "unknown"},
    {"shell32", -242, "unknown"},
    {"shell32", -299, "unknown"},
    {"shell32", -302, "unknown"},
    {"shell32", -319, "unknown"},
    {"imageres", 0, "text-x-generic"},
    {"imageres", -2, "text-x-generic"},
    {"imageres", -4, "folder-open"},
    {"imageres", -5, "folder"},
    {"imageres", -15, "application-x-executable"},
    {"imageres", -25, "network-workgroup"},
    {"imageres", -61, "unknown"},
    {"imageres", -113, "unknown"},
    {"imageres", -1024, "starred"},
    {"explorer", 0, "folder"},
    {"explorer", -101, "folder"},
};

// The module's base name in lower case without ".dll" or ".exe" when it is
// one of the system modules; empty otherwise.
std::string systemModuleName(const String& modulePath) {
  std::string path = modulePath.toLowerCase().toStdString();
  // Both separators count, so "C:\Windows\System32\SHELL32.dll" gives "shell32" on Linux as well.
  // The folder plays no part in the match.
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char* suffix : {".dll", ".exe"}) {
    if (base.size() > 4 && base.compare(base.size() - 4, 4, suffix) == 0) base.resize(base.size() - 4);
  }
  for (const SSystemIcon& icon : SystemIcons) {
    if (base == icon.module) return base;
  }
  return std::string();
}

bool parseHandleNumber(const String& text, uint64_t& value) {
  if (text.isEmpty() || !text.isDigits()) return false;
  try {
    // A text of digits can still exceed 64 bits, as 18446744073709551616 does; the exception then
    // becomes a plain false.
    value = String::parseUInt64(text);
  } catch (const CException&) {
    return false;
  }
  return true;
}

// The path without one leading "/"; null when there is no path.
String resourceName(const IURI& uri) {
  if (!uri.hasPath()) return String();
  String path = uri.getPath();
  if (path.startsWith(String::fromLiteral("/"))) path = path.substring(1, -1);
  return path;
}

bool moduleOfURI(const IURI& uri, ModuleHandle& module) {
  // The authority is the module token in decimal. Without one the program's own module is meant,
  // while one that is not a number fails the lookup.
  if (uri.hasAuthority() && !uri.getAuthority().isEmpty()) return parseHandleNumber(uri.getAuthority(), module);
  module = getProgramModule();
  return true;
}

P<IBase> moduleResource(const IURI& uri, String& name, ModuleHandle& module) {
  name = resourceName(uri);
  if (name.isNull() || !moduleOfURI(uri, module)) return nullptr;
  // A "#" in a URI would start the fragment, so the path writes "*101" for the integer resource
  // "#101".
  name = name.replace(u"*", u"#");
  return findModuleResource(module, name);
}

std::string sizeKey(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

IconHandle loadModuleIcon(const IURI& uri, int32_t width, int32_t height, uint32_t flags) {
  String name;
  ModuleHandle module = 0;
  P<IBase> resource = moduleResource(uri, name, module);
  P<gui::IRGBAImage> image(castTo<gui::IRGBAImage>(resource.get()));
  if (!image) return 0;
  if (flags & LR_SHARED) {
    // The name is lowered because the lookup ignores case; otherwise "Logo" and "logo" would each
    // get a shared handle. The size belongs in the key since the stored image is already scaled.
    std::string key = "module:" + std::to_string(module) + ":" + name.toLowerCase().toStdString() + ":" +
                      sizeKey(width, height);
    return getSharedIconHandle(key, [&] { return scaleIconImage(image.get(), width, height); });
  }
  P<gui::IRGBAImage> scaled = scaleIconImage(image.get(), width, height);
  return createIconHandle(scaled.get());
}

IconHandle loadHandleIcon(const IURI& uri) {
  uint64_t handle = 0;
  if (!parseHandleNumber(resourceName(uri), handle)) return 0;
  // The URI's own object hands its handle over, once.
  auto* owner = castTo<CWin32IconHandleURI>(const_cast<IURI*>(&uri));
  // Taking over clears the URI's ownership, so its destructor leaves the handle alone and the
  // caller must destroy it. Later loads from the same URI take the path below.
  if (owner && owner->getHandle() == handle && owner->ownsHandle()) return owner->takeHandle();
  P<gui::IRGBAImage> image = findIconImage(handle);
  // Makes a second handle on the same image, so destroying one leaves the other valid. The wished
  // size is not applied to handle URIs.
  return image ? createIconHandle(image.get()) : 0;
}

} // namespace

IconHandle loadIconFile(const String& path, int32_t width, int32_t height, uint32_t flags) {
  if (path.isEmpty()) return 0;
  if (flags & LR_SHARED) {
    std::string key = "file:" + path.toStdString() + ":" + sizeKey(width, height);
    // The file is read only when the key has no handle yet, so later changes to the file do not
    // show under a shared handle.
    return getSharedIconHandle(key, [&] { return readIconFile(path, width, height); });
  }
  P<gui::IRGBAImage> image = readIconFile(path, width, height);
  return createIconHandle(image.get());
}

IconHandle extractIcon(const String& modulePath, int32_t index, bool small) {
  int32_t size = small ? SmallIconSize : LargeIconSize;
  std::string module = systemModuleName(modulePath);
  if (!module.empty()) {
    for (const SSystemIcon& icon : SystemIcons) {
      // The index must match exactly: shell32 with -4 gives "folder", while an index not in the
      // table gives 0 without trying the path as a file.
      if (module == icon.module && index == icon.index) {
        P<gui::IRGBAImage> image = loadNamedIcon(String::fromUTF8(icon.iconName), size);
        return createIconHandle(image.get());
      }
    }
    return 0;
  }
  // Any other path is read as a plain icon file, which has just the one position 0.
  if (index != 0) return 0;
  return loadIconFile(modulePath, size, size, 0);
}

IconHandle loadResourceIcon(const IURI& uri, int32_t width, int32_t height, uint32_t flags) {
  if (uri.isScheme(String::fromLiteral("winModRes"))) return loadModuleIcon(uri, width, height, flags);
  if (uri.isScheme(String::fromLiteral("winHandle"))) return loadHandleIcon(uri);
  String path = getPathes()->uriToNativePath(uri, false);
  if (path.isEmpty()) return 0;
  return loadIconFile(path, width, height, flags | LR_LOADFROMFILE);
}

IconHandle loadLargeResourceIcon(const IURI& uri, uint32_t flags) {
  return loadResourceIcon(uri, LargeIconSize, LargeIconSize, flags);
}

IconHandle loadSmallResourceIcon(const IURI& uri, uint32_t flags) {
  return loadResourceIcon(uri, SmallIconSize, SmallIconSize, flags);
}

MenuHandle loadResourceMenu(const IURI& uri) {
  if (uri.isScheme(String::fromLiteral("winModRes"))) {
    String name;
    ModuleHandle module = 0;
    P<IBase> resource = moduleResource(uri, name, module);
    // Icons and menus are registered in the same modules, so an image under this name is refused
    // as a menu.
    if (!resource || castTo<gui::IRGBAImage>(resource.get())) return 0;
    return createHandle(resource.get());
  }
  if (uri.isScheme(String::fromLiteral("winHandle"))) {
    uint64_t handle = 0;
    if (!parseHandleNumber(resourceName(uri), handle)) return 0;
    P<IBase> object = findHandle(handle);
    // Returns the number from the URI itself, not a new handle, so ownership stays where it was;
    // the winModRes branch creates a handle that the caller must destroy.
    return object && !castTo<gui::IRGBAImage>(object.get()) ? handle : 0;
  }
  return 0;
}

} // namespace veko::win32
