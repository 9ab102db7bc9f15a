/*
 * Checks who owns a handle as icons and menus are loaded from "winHandle" and "winModRes" URIs. A
 * URI made by makeIconHandleURI owns its handle until the first load moves it to the icon;
 * whichever owner goes last destroys it. The same text without that owner gives a copy, and text
 * that names no live handle or module loads nothing. Handles are plain numbers, so the tests use
 * findIconImage and findHandle to see what is still alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "IconTestSupport.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/CURI.h"
#include "veko/text/String.h"
#include "veko/win32/icons/CWin32IconHandleURI.h"
#include "veko/win32/icons/Handles.h"
#include "veko/win32/icons/IconURIs.h"
#include "veko/win32/icons/ModuleResources.h"
#include "veko/win32/icons/ResourceLoaders.h"

namespace veko::test {

using namespace win32;

namespace {

P<gui::CRGBAImage> solid(int32_t size, uint32_t argb) {
  P<gui::CRGBAImage> image = gui::CRGBAImage::create(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) image->setPixel(x, y, argb);
  }
  return image;
}

// Lends the number without changing the owner: it is good while the icon lives. The icon must be
// an IWin32Icon, as the cast is not checked.
IconHandle handleOf(const P<IIcon>& icon) { return castTo<IWin32Icon>(icon.get())->getHandle(); }

P<IURI> uri(const std::string& text) { return CURI::create(String::fromUTF8(text)); }

// An empty object is enough for a menu here, since the test compares just its address and the fact
// that it is no icon.
class CMenu : public CObject {};

} // namespace

TEST(HandleURIs, LoadingTakesTheHandleOverFromTheURI) {
  IconHandle handle = createIconHandle(solid(16, 0xFF336699u).get());
  P<IURI> u = makeIconHandleURI(handle);
  EXPECT_EQ(u->toString().toStdString(), "winHandle:/" + std::to_string(handle));
  ASSERT_TRUE(castTo<CWin32IconHandleURI>(u.get()));
  P<IIcon> icon = getIconFactory()->loadIcon(*u, 16, 16);
  EXPECT_EQ(handleOf(icon), handle);
  EXPECT_TRUE(isOwned(icon));
  // The order matters: the URI goes first to show that it no longer destroys the handle, then the
  // icon to show that it now does.
  u = nullptr;
  EXPECT_TRUE(findIconImage(handle)) << "the URI gave the handle up";
  icon = nullptr;
  EXPECT_FALSE(findIconImage(handle)) << "the icon destroyed what it owned";
}

TEST(HandleURIs, ReleasingAnUnloadedURIDestroysItsHandle) {
  IconHandle handle = createIconHandle(solid(16, 0xFF000000u).get());
  P<IURI> u = makeIconHandleURI(handle);
  // The clone carries the same text but not the ownership, so once u is gone it names a dead
  // handle and loads nothing.
  P<IURI> copy = u->clone();
  EXPECT_FALSE(castTo<CWin32IconHandleURI>(copy.get())) << "a clone owns nothing";
  u = nullptr;
  EXPECT_FALSE(findIconImage(handle));
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*copy, 16, 16));
}

TEST(HandleURIs, TextOfALiveHandleGivesTheCallerAHandleOfItsOwn) {
  IconHandle handle = createIconHandle(solid(16, 0xFF123456u).get());
  P<IURI> owner = makeIconHandleURI(handle);
  // Going through the text drops the owning class, leaving a URI that may copy the image but not
  // take the handle.
  P<IURI> plain = uri(owner->toString().toStdString());
  P<IIcon> icon = getIconFactory()->loadIcon(*plain, 16, 16);
  EXPECT_NE(handleOf(icon), handle);
  EXPECT_EQ(imageOf(icon)->getPixel(0, 0), 0xFF123456u);
  icon = nullptr;
  EXPECT_TRUE(findIconImage(handle)) << "the owner's handle outlives the copy";
  // Loading the owner twice: the second load no longer finds a handle to take.
  P<IIcon> taken = getIconFactory()->loadIcon(*owner, 16, 16);
  EXPECT_EQ(handleOf(taken), handle);
  // The first icon is still alive, so the handle's number still finds an image, and the second
  // load returns a copy of it.
  P<IIcon> second = getIconFactory()->loadIcon(*owner, 16, 16);
  EXPECT_NE(handleOf(second), handle);
}

TEST(HandleURIs, ForgedOrDeadHandlesNameNothing) {
  IconHandle live = createIconHandle(solid(16, 0xFFFFFFFFu).get());
  IconHandle dead = createIconHandle(solid(16, 0xFFFFFFFFu).get());
  destroyHandle(dead);
  // The live handle followed by "x" shows that the whole text must be a number: reading the
  // leading digits alone would find a real icon.
  for (const std::string& text :
       {std::string("winHandle:/12345"), std::string("winHandle:/0"), std::string("winHandle:/"),
        std::string("winHandle:/-1"), std::string("winHandle:/") + std::to_string(live + 1),
        std::string("winHandle:/") + std::to_string(live) + "x", std::string("winHandle:/") + std::to_string(dead)}) {
    EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri(text), 16, 16)) << text;
    EXPECT_EQ(loadResourceMenu(*uri(text)), 0u) << text;
  }
  // No URI or icon took this handle over, so the test destroys it itself.
  destroyHandle(live);
}

TEST(ModuleResources, ProgramModuleByNameAndOtherModulesByHandle) {
  ASSERT_TRUE(addModuleResource(getProgramModule(), String::fromLiteral("#101"), solid(32, 0xFF0A0B0Cu).get()));
  // The resource "#101" is written "*101" in the URI, where "#" would begin the fragment.
  P<IIcon> icon = getIconFactory()->loadIcon(*uri("winModRes:/*101"), 16, 16);
  EXPECT_EQ(sizeOf(*icon), std::make_pair(16, 16));
  EXPECT_FALSE(isOwned(icon)) << "loaded shared";
  EXPECT_EQ(imageOf(icon)->getPixel(8, 8), 0xFF0A0B0Cu);

  // Size 0 keeps the resource's own 32 pixels, while the load above scaled it to 16.
  IconHandle large = loadLargeResourceIcon(*uri("winModRes:/*101"), 0);
  EXPECT_EQ(findIconImage(large)->getWidth(), 32);
  EXPECT_TRUE(destroyHandle(large)) << "loaded without LR_SHARED: the caller's";

  ModuleHandle module = createResourceModule();
  addModuleResource(module, String::fromLiteral("APPICON"), solid(16, 0xFF445566u).get());
  // The module's handle stands in the authority, and without one the program's module is searched.
  // "appicon" finds "APPICON", so case does not count in resource names.
  std::string withModule = "winModRes://" + std::to_string(module) + "/appicon";
  EXPECT_TRUE(getIconFactory()->tryLoadIcon(*uri(withModule), 16, 16));
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri("winModRes:/appicon"), 16, 16)) << "not in the program's module";
  for (const std::string& forged : {"winModRes://" + std::to_string(module + 1) + "/appicon",
                                    std::string("winModRes://0/appicon"), std::string("winModRes://abc/appicon")}) {
    EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri(forged), 16, 16)) << forged;
  }
  // The URI holds no claim on the module: after removal the same text finds nothing.
  removeResourceModule(module);
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri(withModule), 16, 16));
}

TEST(ModuleResources, MenusComeFromModulesAndLiveHandles) {
  P<CMenu> menu = makeP<CMenu>();
  ModuleHandle module = createResourceModule();
  addModuleResource(module, String::fromLiteral("#7"), menu.get());
  MenuHandle loaded = loadResourceMenu(*uri("winModRes://" + std::to_string(module) + "/*7"));
  ASSERT_NE(loaded, 0u);
  // Both sides are compared as IBase pointers, which shows that the handle leads to the registered
  // menu itself and not to a copy.
  EXPECT_EQ(findHandle(loaded).get(), static_cast<IBase*>(menu.get()));
  std::string byHandle = "winHandle:/" + std::to_string(loaded);
  EXPECT_EQ(loadResourceMenu(*uri(byHandle)), loaded) << "handed on unchanged";
  EXPECT_EQ(loadResourceMenu(*uri("file:///tmp/menu.ico")), 0u);
  // An icon is no menu, and a menu no icon.
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri(byHandle), 16, 16));
  destroyHandle(loaded);
  removeResourceModule(module);
}

} // namespace veko::test
