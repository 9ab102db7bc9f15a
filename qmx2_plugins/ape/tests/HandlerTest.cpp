#include "ApeTestSupport.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;
using qmx2plugins::test::uriOf;
using veko::P;

// Through the framework's plug-in handler, which finds qmx2_ape.so in the
// program folder: a sine written by the handler's writer plays back.
TEST(ApeThroughHandler, EncodedFileReadsBackExactly) {
  ::setenv("TRACKWRIGHT_HOME", QMX2_PLUGINS_DIR, 1);
  TempFolder folder;
  std::string path = folder.file("sine.ape");
  P<qmx2::audio::IQMXContextAudio> context;
  P<qmx2::common::IPluginHandler> handler = qmx2plugins::test::handlerFor({"qmx2_ape"}, &context);
  context->setOptionMask(0x7F3E8);
  const int64_t frames = 44100 * 8;
  qmx2plugins::test::encodeSine(*handler, path, frames, 44100, 2, 2);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(qmx2plugins::test::sinePcm(frames, 44100, 2, 2), decodeWithFFmpeg(path));
  P<qmx2::common::IAudioSource> source = handler->openAudioSourceDefault(uriOf(path).get(), 44100, 2, 2, true);
  ASSERT_TRUE(source);
  if (!source->isOpened()) source->open();
  EXPECT_EQ("qmx2_ape", source->getPluginName().toStdString());
  EXPECT_EQ(qmx2plugins::test::sinePcm(frames, 44100, 2, 2), qmx2plugins::test::readAll(*source));
}

} // namespace
} // namespace qmx2::ape::test
