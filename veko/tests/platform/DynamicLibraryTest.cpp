#include <gtest/gtest.h>

#include <dlfcn.h>

#include "veko/win32/CDynamicLibrary.h"

namespace veko::test {

namespace {

const char* libraryPath = VEKO_TEST_LIBRARY_PATH;

bool stillLoaded() {
  void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

int callAnswer(IDynamicLibrary& library) {
  auto answer = reinterpret_cast<int (*)()>(library.getSymbol(String::fromLatin1("vekoTestAnswer")));
  return answer ? answer() : -1;
}

} // namespace

TEST(DynamicLibraryTest, LoadsByPathAndFindsItsExport) {
  P<IDynamicLibrary> library = getDynamicLibraryLoader()->loadLibrary(String::fromUTF8(libraryPath));
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->isLoaded());
  EXPECT_EQ(callAnswer(*library), 42);
}

TEST(DynamicLibraryTest, BareNameIsFoundBesideTheProgram) {
  P<IDynamicLibrary> library = getDynamicLibraryLoader()->loadLibrary(String::fromLatin1("vekotestlibrary.so"));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(callAnswer(*library), 42);
}

TEST(DynamicLibraryTest, MissingFileOrExportGivesNull) {
  EXPECT_EQ(getDynamicLibraryLoader()->loadLibrary(String::fromLatin1("/nonexistent/none.so")), nullptr);
  EXPECT_EQ(getDynamicLibraryLoader()->loadLibrary(String::fromLatin1("veko-no-such-plugin.so")), nullptr);
  EXPECT_EQ(getDynamicLibraryLoader()->loadLibrary(String::fromLatin1("")), nullptr);
  P<IDynamicLibrary> library = getDynamicLibraryLoader()->loadLibrary(String::fromUTF8(libraryPath));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->getSymbol(String::fromLatin1("noSuchExport")), nullptr);
}

TEST(DynamicLibraryTest, StaysLoadedUntilTheLastObjectGoes) {
  P<IDynamicLibrary> first = getDynamicLibraryLoader()->loadLibrary(String::fromUTF8(libraryPath));
  P<IDynamicLibrary> second = getDynamicLibraryLoader()->loadLibrary(String::fromUTF8(libraryPath));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  first = nullptr;
  EXPECT_TRUE(stillLoaded());
  EXPECT_EQ(callAnswer(*second), 42);
  second = nullptr;
  EXPECT_FALSE(stillLoaded());
}

TEST(DynamicLibraryTest, TakenOverHandleIsClosedOnRelease) {
  void* handle = dlopen(libraryPath, RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  P<win32::CDynamicLibrary> library = makeP<win32::CDynamicLibrary>(handle);
  EXPECT_EQ(library->getModuleHandle(), handle);
  EXPECT_EQ(callAnswer(*library), 42);
  library = nullptr;
  EXPECT_FALSE(stillLoaded());
}

} // namespace veko::test
