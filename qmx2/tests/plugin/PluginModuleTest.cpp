#include <gtest/gtest.h>

#include <dlfcn.h>

#include "plugin/PluginTestSupport.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/Cast.h"
#include "veko/uri/IPathes.h"

namespace qmx2::test {
namespace {

using qmx2::common::createPluginModule;

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PluginFolderEnvironment);

P<veko::IURI> libraryURI(const std::string& name) {
  return veko::getPathes()->nativePathToURI(String::fromUTF8(pluginPath(name)));
}

bool isLoaded(const std::string& name) {
  void* handle = ::dlopen(pluginPath(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

std::string failureOf(const std::string& name) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  try {
    createPluginModule(context.get(), *libraryURI(name));
  } catch (const qmx2::common::CQMXError& e) {
    return e.getMessage().toStdString();
  }
  return "no error";
}

TEST(PluginModule, StandsForThePluginOfTheLibrary) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  {
    P<qmx2::common::IQMXPlugin> module = createPluginModule(context.get(), *libraryURI("qmx2_test_alpha"));
    EXPECT_TRUE(isLoaded("qmx2_test_alpha"));
    EXPECT_EQ(module->getPluginName().toStdString(), "qmx2_test_alpha");
    EXPECT_EQ(module->getValidTypes(), 1 | 2 | 16);
    P<qmx2::common::IPluginExtensions> extensions = module->getValidExtensions(2);
    ASSERT_EQ(extensions->getCount(), 3);
    EXPECT_EQ(extensions->getExtension(0).toStdString(), "mp3");

    qmx2::common::IQMXPlugin::SSourceParams params{};
    params.size = 32;
    params.sampleRate = 22050;
    params.channelCount = 1;
    params.bytesPerSample = 2;
    P<qmx2::common::ISource> source = module->tryCreateSource(uri("file:///a.mp3").get(), 2, true, &params);
    ASSERT_TRUE(source);
    auto* audio = veko::castTo<qmx2::common::IAudioSource>(source.get());
    ASSERT_NE(audio, nullptr) << "interfaces cast across the library boundary";
    EXPECT_EQ(audio->getSampleRate(), 22050);
    EXPECT_EQ(noted(*context, 997, "qmx2test:params/qmx2_test_alpha"), "32,0,22050,1,2,0,1;");
    EXPECT_FALSE(module->tryCreateSource(uri("file:///refuse.mp3").get(), 2, true, &params));
  }
  // A library that links the base library stays mapped after its last
  // dlclose (libstdc++'s unique symbols); the bare ones below show the unload.
}

TEST(PluginModule, ErrorsOfThePluginPassThroughUnchanged) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<qmx2::common::IQMXPlugin> module = createPluginModule(context.get(), *libraryURI("qmx2_test_throw"));
  try {
    module->tryCreateSource(uri("file:///a.mp3").get(), 2, true, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const qmx2::common::CQMXError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "plugin failure");
  }
  EXPECT_THROW(module->tryCreateFormat(uri("file:///unknown.mp3").get(), 16, true, nullptr), std::runtime_error);
}

TEST(PluginModule, MissingLibrary) {
  std::string uriText = libraryURI("qmx2_test_missing")->toASCIIString().toStdString();
  EXPECT_EQ(failureOf("qmx2_test_missing"), "could not load plugin: " + uriText);
}

TEST(PluginModule, LibraryWithoutEntryPointIsUnloadedAgain) {
  std::string uriText = libraryURI("qmx2_test_noentry")->toASCIIString().toStdString();
  EXPECT_EQ(failureOf("qmx2_test_noentry"), "could not load link create function for: " + uriText);
  EXPECT_FALSE(isLoaded("qmx2_test_noentry"));
}

TEST(PluginModule, EntryPointThatMakesNothing) {
  std::string uriText = libraryURI("qmx2_test_null")->toASCIIString().toStdString();
  EXPECT_EQ(failureOf("qmx2_test_null"), "could not load link create plugin object for: " + uriText);
  EXPECT_FALSE(isLoaded("qmx2_test_null"));
}

} // namespace
} // namespace qmx2::test
