/*
 * Tests the plug-in in two forms: as the built module, loaded with dlopen and created through its
 * exported entry point, and as a CPlugin linked into the test, where the log bridge of this binary
 * can be inspected. The context's option mask decides what a plug-in offers, and the type argument
 * picks sources (2), writers (16) or both (18). The last test follows a warning from the base
 * library's log manager into the XML of the framework log and checks that the path ends with the
 * plug-ins.
 */
#include <dlfcn.h>

#include "ApeTestSupport.h"
#include "qmx2/log/CLogManager.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/PluginEntry.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2plugins/ape/CPlugin.h"
#include "qmx2plugins/ape/log/CVekoToQmxLog.h"
#include "veko/base/Cast.h"
#include "veko/log/ILogManager.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;
using qmx2plugins::test::uriOf;
using veko::P;

// Both masks hold the reading bit 0x20000 and the writing bit 0x80. The tests that need one
// without the other pass that single bit instead.
constexpr int64_t ReadMask = 0x7F3E8;
constexpr int64_t WriteMask = 0x313C8;

P<qmx2::audio::IQMXContextAudio> contextWith(int64_t mask) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  context->setOptionMask(mask);
  return context;
}

// The built module, loaded as the framework loads it.
class LoadedPlugin {
public:
  LoadedPlugin() {
    // RTLD_NOW resolves the functions at load, so a missing one fails here and not at its first
    // call. The handle is not closed again, so the code stays mapped for plug-ins that outlive
    // this object.
    handle = ::dlopen((std::string(QMX2_PLUGINS_DIR) + "/qmx2_ape.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) create = reinterpret_cast<QMXPluginCreateFunction>(::dlsym(handle, "qmx2_pluginCreate"));
  }
  P<qmx2::common::IQMXPlugin> make(qmx2::common::IQMXContext* context) {
    qmx2::common::IQMXPlugin* raw = nullptr;
    create(&raw, context);
    P<qmx2::common::IQMXPlugin> plugin(raw);
    // The pointer arrives with a reference that belongs to the caller. P holds its own by now, so
    // this one is given back; otherwise the plug-in would leak.
    if (raw) raw->release();
    return plugin;
  }
  void* handle = nullptr;
  QMXPluginCreateFunction create = nullptr;
};

// The list is used unchecked, so a plug-in with nothing to offer has to return an empty list and
// not null.
std::vector<std::string> extensionsOf(qmx2::common::IQMXPlugin& plugin, int32_t types) {
  std::vector<std::string> out;
  P<qmx2::common::IPluginExtensions> list = plugin.getValidExtensions(types);
  for (int32_t i = 0; i < list->getCount(); ++i) out.push_back(list->getExtension(i).toStdString());
  return out;
}

TEST(ApePlugin, LoadedByDlopenAnswersNameTypesAndExtensions) {
  LoadedPlugin module;
  ASSERT_TRUE(module.handle) << ::dlerror();
  ASSERT_TRUE(module.create);
  P<qmx2::audio::IQMXContextAudio> context = contextWith(ReadMask);
  P<qmx2::common::IQMXPlugin> plugin = module.make(context.get());
  ASSERT_TRUE(plugin);
  EXPECT_EQ("qmx2_ape", plugin->getPluginName().toStdString());
  EXPECT_EQ(18, plugin->getValidTypes());
  for (int32_t types : {2, 16, 18}) EXPECT_EQ(std::vector<std::string>{"ape"}, extensionsOf(*plugin, types));
  // The temporary context is let go at the end of this statement, so the plug-in must hold its own
  // reference. The writing bit alone gives no extensions, not even for type 16.
  P<qmx2::common::IQMXPlugin> without = module.make(contextWith(0x80).get());
  for (int32_t types : {2, 16, 18}) EXPECT_TRUE(extensionsOf(*without, types).empty());
  EXPECT_FALSE(plugin->tryCreateObject(nullptr, nullptr));
}

TEST(ApePlugin, SourcesAndWritersUnderTheMasks) {
  LoadedPlugin module;
  ASSERT_TRUE(module.create);
  TempFolder folder;
  P<veko::IURI> uri = uriOf(folder.file("none.ape"));
  P<qmx2::common::IQMXPlugin> reader = module.make(contextWith(ReadMask).get());
  qmx2::common::IQMXPlugin::SSourceParams sp{};
  sp.size = sizeof sp;
  sp.sampleRate = 44100;
  sp.channelCount = 2;
  sp.bytesPerSample = 2;
  // Type 16 asks for a writer, so no source is made although the mask allows reading.
  EXPECT_FALSE(reader->tryCreateSource(uri.get(), 16, false, &sp));
  P<qmx2::common::ISource> source = reader->tryCreateSource(uri.get(), 2, false, &sp);
  // The file does not exist, yet a closed source comes back: creation does not depend on the file.
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->isOpened());
  EXPECT_EQ(44100, veko::castTo<qmx2::common::IAudioSource>(source.get())->getSampleRate());
  EXPECT_FALSE(module.make(contextWith(0x80).get())->tryCreateSource(uri.get(), 2, false, &sp));
  // A record claiming more than it can hold is refused.
  uint8_t big[200] = {};
  reinterpret_cast<uint32_t*>(big)[0] = 200;
  EXPECT_FALSE(reader->tryCreateSource(uri.get(), 2, false, reinterpret_cast<decltype(&sp)>(big)));

  qmx2::common::IQMXPlugin::SFormatParams fp{};
  fp.size = sizeof fp;
  fp.sampleRate = 44100;
  fp.channelCount = 2;
  fp.bytesPerSample = 2;
  P<qmx2::common::IQMXPlugin> writer = module.make(contextWith(WriteMask).get());
  P<qmx2::common::IFormat> format = writer->tryCreateFormat(uri.get(), 16, false, &fp);
  ASSERT_TRUE(format);
  EXPECT_FALSE(format->isOpened());
  EXPECT_FALSE(writer->tryCreateFormat(uri.get(), 2, false, &fp));
  EXPECT_FALSE(module.make(contextWith(0x20000).get())->tryCreateFormat(uri.get(), 16, false, &fp));
  EXPECT_FALSE(writer->tryCreateFormat(uri.get(), 16, false, reinterpret_cast<decltype(&fp)>(big)));
  EXPECT_FALSE(writer->tryCreateFormat(uri.get(), 16, false, nullptr));
}

TEST(ApePlugin, EntryPointWithoutOutPointerReturnsIt) {
  LoadedPlugin module;
  ASSERT_TRUE(module.create);
  EXPECT_EQ(nullptr, module.create(nullptr, nullptr));
  // A missing context still gives a plug-in, but one that lists no extensions.
  P<qmx2::common::IQMXPlugin> plugin = module.make(nullptr);
  ASSERT_TRUE(plugin);
  EXPECT_TRUE(extensionsOf(*plugin, 18).empty());
}

TEST(ApeLogBridge, WarningsArriveAtFrameworkLevelOneOnce) {
  P<qmx2::common::ILogManager> framework = qmx2::common::createLogManager(veko::String::fromLatin1("log"));
  // Level 3 is debug, the most detailed of the four, so a warning (1) gets through.
  framework->setLogLevel(3);
  P<qmx2::audio::IQMXContextAudio> context = contextWith(ReadMask);
  context->setLogManager(framework.get());
  // Counted from here because the list of bridges lives as long as the process and may hold
  // bridges of earlier plug-ins.
  int32_t before = qmx2::common::CVekoToQmxLog::bridgeCount();
  {
    P<CPlugin> first = veko::makeP<CPlugin>(context.get());
    // Shares the log manager with the first plug-in and so its bridge too: the count rises by one,
    // not by two.
    P<CPlugin> second = veko::makeP<CPlugin>(context.get());
    EXPECT_EQ(before + 1, qmx2::common::CVekoToQmxLog::bridgeCount());
    veko::getLogManager()->warning(veko::String::fromLatin1("somecomponent"), veko::String::fromLatin1("bridged line"));
  }
  std::string xml = framework->getXml().toStdString();
  EXPECT_NE(std::string::npos, xml.find("bridged line")) << xml;
  EXPECT_EQ(std::string::npos, xml.find("somecomponent")) << xml;
  EXPECT_EQ(1, qmx2::common::CVekoToQmxLog::frameworkLevel(veko::LogWarning));
  EXPECT_EQ(3, qmx2::common::CVekoToQmxLog::frameworkLevel(veko::LogDebug));
  EXPECT_EQ(0, qmx2::common::CVekoToQmxLog::frameworkLevel(veko::LogError));
  EXPECT_EQ(veko::LogInfo, qmx2::common::CVekoToQmxLog::baseLevel(2));
  EXPECT_EQ(veko::LogError, qmx2::common::CVekoToQmxLog::baseLevel(7));
  // After the plug-ins are gone nothing more arrives.
  framework->clear();
  veko::getLogManager()->warning(veko::String(), veko::String::fromLatin1("after"));
  EXPECT_EQ(std::string::npos, framework->getXml().toStdString().find("after"));
}

} // namespace
} // namespace qmx2::ape::test
