#include <gtest/gtest.h>

#include "plugin/PluginTestSupport.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/plugin/CPluginHandler.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/memory/IMemoryBlock.h"

namespace qmx2::test {
namespace {

using namespace qmx2::common;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A handler over plug-ins named by its context; the handler goes before
// the context, and everything the test made goes before the handler.
struct Handler {
  P<qmx2::audio::IQMXContextAudio> context;
  P<IPluginHandler> handler;
  Handler(std::initializer_list<const char*> names, bool boxed = false) : context(contextNaming(names)) {
    handler = createPluginHandler(context.get(), boxed, nullptr);
  }
  P<IAudioSource> openAudio(const std::string& text, bool keepOpened = true) {
    return handler->openAudioSourceDefault(uri(text).get(), 44100, 2, 2, keepOpened);
  }
  std::string trace() { return traceOf(*context); }
  std::string remembered(int32_t types, const std::string& text) {
    return context->getUriSetting(types, *uri(text)).toStdString();
  }
};

TEST(PluginHandler, LoadsTheNamedPluginsAndLogsTheOthers) {
  Handler h({"qmx2_test_alpha", "qmx2_test_missing", "qmx2_test_noentry", "qmx2_test_null", "qmx2_test_beta"});
  ASSERT_EQ(h.handler->getPluginCount(), 2);
  EXPECT_EQ(h.handler->getPlugin(0)->getPluginName().toStdString(), "qmx2_test_alpha");
  EXPECT_EQ(h.handler->getPlugin(1)->getPluginName().toStdString(), "qmx2_test_beta");
  EXPECT_FALSE(h.handler->isBoxed());
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 3u);
  const char* expected[] = {"could not load plugin: ", "could not load link create function for: ",
                            "could not load link create plugin object for: "};
  const char* names[] = {"qmx2_test_missing.so", "qmx2_test_noentry.so", "qmx2_test_null.so"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log[i].first, "error");
    EXPECT_EQ(log[i].second.rfind(std::string("Error while loading DLL: CQMXError - ") + expected[i], 0), 0u)
        << log[i].second;
    EXPECT_NE(log[i].second.find(names[i]), std::string::npos) << log[i].second;
  }
}

TEST(PluginHandler, ContextWithoutNamesGivesTheThreeDefaults) {
  P<IPluginHandler> handler = createPluginHandler(nullptr, false, nullptr);
  EXPECT_EQ(handler->getPluginCount(), 0);
  Handler h({});
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].second.find("qmx2_ffmpeg.so"), std::string::npos);
  EXPECT_NE(log[1].second.find("qmx2_dsgraph.so"), std::string::npos);
  EXPECT_NE(log[2].second.find("qmx2_decmpa.so"), std::string::npos);
}

TEST(PluginHandler, TriesPluginsInListOrderAndLogsTheirFailures) {
  Handler h({"qmx2_test_refuse", "qmx2_test_throw", "qmx2_test_alpha", "qmx2_test_beta"});
  P<IAudioSource> source = h.openAudio("file:///m/song.mp3");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_test_alpha");
  EXPECT_TRUE(source->isOpened()) << "kept open";
  EXPECT_EQ(h.trace(), "qmx2_test_refuse:source2;qmx2_test_throw:source2;qmx2_test_alpha:source2;"
                       "qmx2_test_alpha:open;");
  EXPECT_EQ(h.remembered(2, "file:///m/song.mp3"), "qmx2_test_alpha");
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "info");
  EXPECT_EQ(log[0].second,
            "tried to open file:///m/song.mp3 with plugin qmx2_test_throw.\nOpening failed: CQMXError - plugin failure");

  // The next request asks the remembered plug-in first.
  clearTrace(*h.context);
  source = h.openAudio("file:///m/song.mp3");
  ASSERT_TRUE(source);
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:source2;qmx2_test_alpha:open;");
}

TEST(PluginHandler, RememberedPluginComesFirstByExactName) {
  Handler h({"qmx2_test_alpha", "qmx2_test_beta"});
  h.context->setUriSetting(2, *uri("file:///a.mp3"), lit("qmx2_test_beta"));
  P<IAudioSource> source = h.openAudio("file:///a.mp3");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_test_beta");
  EXPECT_EQ(h.trace(), "qmx2_test_beta:source2;qmx2_test_beta:open;");
  EXPECT_EQ(h.remembered(2, "file:///a.mp3"), "qmx2_test_beta") << "not remembered anew";

  h.context->setUriSetting(2, *uri("file:///b.mp3"), lit("QMX2_TEST_BETA"));
  clearTrace(*h.context);
  source = h.openAudio("file:///b.mp3");
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_test_alpha") << "the name compares with case";
  EXPECT_EQ(h.remembered(2, "file:///b.mp3"), "qmx2_test_alpha");
}

TEST(PluginHandler, RememberedPluginThatFailsSilentlyGivesWayToTheTrials) {
  Handler h({"qmx2_test_throw", "qmx2_test_alpha"});
  h.context->setUriSetting(2, *uri("file:///a.wav"), lit("qmx2_test_throw"));
  P<IAudioSource> source = h.openAudio("file:///a.wav");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_test_alpha");
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 1u) << "the remembered trial logs nothing, the extension trial does";
}

struct ExtensionCase {
  const char* uri;
  const char* trace;
  const char* plugin;
};

class ExtensionTrials : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTrials, OnlyPluginsNamingTheExtensionAreTried) {
  Handler h({"qmx2_test_alpha", "qmx2_test_beta"});
  P<IAudioSource> source = h.openAudio(GetParam().uri);
  EXPECT_EQ(h.trace(), GetParam().trace);
  EXPECT_EQ(source ? source->getPluginName().toStdString() : std::string("none"), GetParam().plugin);
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, ExtensionTrials,
    ::testing::Values(ExtensionCase{"file:///x/SONG.MP3", "qmx2_test_alpha:source2;qmx2_test_alpha:open;",
                                    "qmx2_test_alpha"},
                      ExtensionCase{"file:///x/a.ogg", "qmx2_test_beta:source2;qmx2_test_beta:open;", "qmx2_test_beta"},
                      ExtensionCase{"file:///x/noext", "qmx2_test_alpha:source2;qmx2_test_alpha:open;",
                                    "qmx2_test_alpha"},
                      ExtensionCase{"file:///x/a.flac", "", "none"},
                      // Alpha's source does not open; beta is tried next.
                      ExtensionCase{"file:///x/noopen.mp3",
                                    "qmx2_test_alpha:source2;qmx2_test_alpha:open;qmx2_test_beta:source2;"
                                    "qmx2_test_beta:open;",
                                    "none"}));

TEST(PluginHandler, ExtensionListsAreAskedOnEveryRequest) {
  Handler h({"qmx2_test_alpha", "qmx2_test_beta"});
  EXPECT_FALSE(h.openAudio("file:///a.flac"));
  h.context->setUriSetting(999, *uri("qmx2test:extensions/qmx2_test_beta"), lit("FLAC"));
  P<IAudioSource> source = h.openAudio("file:///a.flac");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->getPluginName().toStdString(), "qmx2_test_beta");
}

TEST(PluginHandler, SourceThatDoesNotOpenIsNeitherReturnedNorRemembered) {
  for (bool verify : {true, false}) {
    Handler h({"qmx2_test_alpha"});
    h.handler->setVerifyByOpening(verify);
    EXPECT_FALSE(h.openAudio("file:///noopen.mp3"));
    EXPECT_TRUE(h.remembered(2, "file:///noopen.mp3").empty());
  }
}

TEST(PluginHandler, KeepOpenedZeroHandsOutASourceOpenedOnce) {
  Handler h({"qmx2_test_alpha"});
  P<IAudioSource> source = h.openAudio("file:///a.mp3", false);
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->isOpened());
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:source2;qmx2_test_alpha:open;qmx2_test_alpha:close;");
  EXPECT_EQ(noted(*h.context, 997, "qmx2test:params/qmx2_test_alpha"), "32,0,44100,2,2,0,1;");
}

TEST(PluginHandler, UnknownExceptionsAreLoggedToo) {
  Handler h({"qmx2_test_throw"});
  EXPECT_FALSE(h.openAudio("file:///unknown.mp3"));
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].second,
            "tried to open file:///unknown.mp3 with plugin qmx2_test_throw.\nOpening failed: unknown exception");
}

TEST(PluginHandler, LoggedUrisLeaveOutTheirUserInfo) {
  Handler h({"qmx2_test_throw"});
  EXPECT_FALSE(h.openAudio("http://listener:secret@radio.example/live.mp3"));
  std::string log = logOf(*h.context);
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_NE(log.find("http://radio.example/live.mp3"), std::string::npos) << log;
}

TEST(PluginHandler, AudioRequestsNeedTheAudioFields) {
  Handler h({"qmx2_test_alpha"});
  auto message = [&h](const std::function<void()>& call) {
    try {
      call();
    } catch (const CQMXError& e) {
      return e.getMessage().toStdString();
    }
    return std::string("no error");
  };
  const std::string expected = "not all sourceparameter fields are valid for creating an audio source";
  EXPECT_EQ(message([&] { h.handler->openSource(uri("file:///a.mp3").get(), nullptr); }), expected);
  IQMXPlugin::SSourceParams sixteen = makeSourceParams(44100, 2, 2, true);
  sixteen.size = 16;
  EXPECT_EQ(message([&] { h.handler->openAudioSource(uri("file:///a.mp3").get(), &sixteen); }), expected);
  EXPECT_EQ(message([&] { h.openAudio("file:///a.mp3").get(); }), "no error");
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:source2;qmx2_test_alpha:open;") << "no plug-in was asked before";
  EXPECT_EQ(message([&] { h.handler->openVideoSource(uri("file:///v_video.mp3").get(), nullptr); }), "no error");
}

TEST(PluginHandler, CombinedProbeAsksForAnySourceFirst) {
  Handler h({"qmx2_test_alpha"});
  h.handler->setProbeCombined(true);
  IQMXPlugin::SSourceParams params = makeSourceParams(22050, 1, 2, true);
  params.channelConfiguration = 4;
  P<IAudioSource> source = h.handler->openAudioSource(uri("file:///a.mp3").get(), &params);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isOpened());
  EXPECT_EQ(source->getSampleRate(), 22050) << "the source made again with the caller's record";
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:source3;qmx2_test_alpha:open;qmx2_test_alpha:close;"
                       "qmx2_test_alpha:source2;qmx2_test_alpha:open;");
  EXPECT_EQ(noted(*h.context, 997, "qmx2test:params/qmx2_test_alpha"), "32,1,44100,2,2,4,1;32,1,22050,1,2,4,1;");

  // A request for any source is never probed combined.
  clearTrace(*h.context);
  IQMXPlugin::SSourceParams any = makeSourceParams(44100, 2, 2, true);
  EXPECT_TRUE(h.handler->openSource(uri("file:///b.mp3").get(), &any));
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:source3;qmx2_test_alpha:open;");
}

TEST(PluginHandler, SourceOfTheWrongKindIsACastError) {
  Handler h({"qmx2_test_alpha"});
  EXPECT_THROW(h.openAudio("file:///wrongkind.mp3"), veko::CCastError);
  P<ISource> any = h.handler->openSource(uri("file:///wrongkind.mp3").get(),
                                         [] { static auto p = makeSourceParams(44100, 2, 2, true); return &p; }());
  EXPECT_TRUE(any) << "the base interface needs no cast";
}

TEST(PluginHandler, ValidExtensionsOfAllPluginsWithoutDuplicates) {
  Handler h({"qmx2_test_alpha", "qmx2_test_beta"});
  auto listOf = [&h](int32_t types) {
    P<IPluginExtensions> list = h.handler->getValidExtensions(types);
    std::string out;
    for (int32_t i = 0; i < list->getCount(); ++i) out += list->getExtension(i).toStdString() + ";";
    return out;
  };
  EXPECT_EQ(listOf(2), "mp3;wav;;ogg;");
  EXPECT_EQ(listOf(4), "bmp;jpg;png;tiff;");
  EXPECT_EQ(listOf(4 | 2), "bmp;jpg;png;tiff;");
}

TEST(PluginHandler, WritersAreTriedOnTheProbeThenMadeForReal) {
  Handler h({"qmx2_test_refuse", "qmx2_test_alpha"});
  P<IAudioFormat> format = h.handler->createAudioFormatDefault(uri("file:///out.wav").get(), 44100, 2, 2, 99);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->getPluginName().toStdString(), "qmx2_test_alpha");
  EXPECT_FALSE(format->isOpened()) << "writers are handed out as made";
  EXPECT_EQ(h.trace(), "qmx2_test_refuse:formattrial16;qmx2_test_alpha:formattrial16;qmx2_test_alpha:formatclose;"
                       "qmx2_test_alpha:format16;");
  EXPECT_EQ(h.remembered(16, "file:///out.wav"), "qmx2_test_alpha");

  clearTrace(*h.context);
  EXPECT_TRUE(h.handler->createAudioFormatDefault(uri("file:///out.wav").get(), 44100, 2, 2, 0));
  EXPECT_EQ(h.trace(), "qmx2_test_alpha:format16;");
}

TEST(PluginHandler, WriterFailuresAreLoggedAndSkipped) {
  Handler h({"qmx2_test_throw", "qmx2_test_alpha"});
  P<IFormat> format = h.handler->createFormat(uri("file:///out.ogg").get(), nullptr);
  EXPECT_FALSE(format) << "alpha does not write ogg";
  Entries log = logEntries(*h.context);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].second,
            "tried to create file:///out.ogg with plugin qmx2_test_throw.\nOpening failed: CQMXError - plugin failure");
  EXPECT_TRUE(h.handler->createFormat(uri("file:///out.mp3").get(), nullptr));
}

TEST(PluginHandler, ObjectsAreMadeAndRememberedUnderTheirOwnMask) {
  Handler h({"qmx2_test_refuse", "qmx2_test_alpha"});
  P<veko::IBase> object = h.handler->createObject(uri("file:///a.mp3").get(), nullptr);
  EXPECT_TRUE(object);
  EXPECT_EQ(h.trace(), "qmx2_test_refuse:object;qmx2_test_alpha:object;");
  EXPECT_EQ(h.remembered(64, "file:///a.mp3"), "qmx2_test_alpha");
}

TEST(PluginHandler, GrabPictureSeeksAndAnswersNullWithoutAPicture) {
  Handler h({"qmx2_test_alpha"});
  int32_t width = 0;
  int32_t height = 0;
  P<veko::IMemoryBlock> pixels = h.handler->grabPicture(uri("file:///clip_picture.mp3").get(), 25.0, &width, &height);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(pixels->getSize(), 4 * 2 * 4);
  EXPECT_NE(h.trace().find("skip=9;"), std::string::npos) << "one second before the end: " << h.trace();

  clearTrace(*h.context);
  EXPECT_TRUE(h.handler->grabPicture(uri("file:///clip_picture.mp3").get(), 0.0, &width, &height));
  EXPECT_EQ(h.trace().find("skip"), std::string::npos) << "no seek for time 0";

  EXPECT_FALSE(h.handler->grabPicture(uri("file:///clip_video.mp3").get(), 1.0, &width, &height));
  EXPECT_FALSE(h.handler->grabPicture(uri("file:///clip.flac").get(), 1.0, &width, &height));
}

TEST(PluginHandler, BoxedHandlerKeepsOneBoxedModulePerPlugin) {
  // The slave starts per query, not when the handler is made.
  Handler h({"qmx2_test_alpha"}, true);
  EXPECT_TRUE(h.handler->isBoxed());
  EXPECT_EQ(h.handler->getPluginCount(), 1);
  EXPECT_TRUE(logEntries(*h.context).empty());
}

TEST(PluginHandler, DestructionEmptiesTheContextObjectSlot) {
  Handler h({"qmx2_test_alpha"});
  P<veko::IURI> object = uri("file:///x");
  h.context->setContextObject(object.get());
  h.handler = nullptr;
  EXPECT_FALSE(h.context->getContextObject());
}

} // namespace
} // namespace qmx2::test
