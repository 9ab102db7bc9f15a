// A media plug-in for the tests, built several times with other names and
// behaviours. It writes what it is asked into settings of the context that
// made it, so a test can read the trial order and the records it was given:
// group 998 "qmx2test:trace" collects "<name>:<call>;" entries, group 997
// "qmx2test:params/<name>" the last source record, and group 999
// "qmx2test:extensions/<name>", when set, replaces its extension list.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/plugin/PluginEntry.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/IDataInStream.h"
#include "veko/uri/CURI.h"

namespace {

using namespace qmx2::common;
using veko::P;
using veko::String;

String lit(const char* text) { return String::fromLatin1(text); }

std::string fileNameOf(veko::IURI* uri) { return uri ? uri->getFileName().toStdString() : std::string(); }

bool has(veko::IURI* uri, const char* word) { return fileNameOf(uri).find(word) != std::string::npos; }

void note(IQMXContext* context, int32_t group, const std::string& key, const std::string& text, bool append) {
  if (!context) return;
  P<veko::IURI> uri = veko::CURI::create(String::fromUTF8(key));
  String old = append ? context->getUriSetting(group, *uri) : lit("");
  context->setUriSetting(group, *uri, old + String::fromUTF8(text));
}

void trace(IQMXContext* context, const std::string& call) {
  note(context, 998, "qmx2test:trace", std::string(TEST_PLUGIN_NAME) + ":" + call + ";", true);
}

class TestPicture : public veko::CObject, public virtual IQMXPicture {
public:
  double getTimestamp() override { return 0.0; }
  int32_t getWidth() override { return 4; }
  int32_t getHeight() override { return 2; }
  bool isBottomUp() override { return false; }
  P<veko::IMemoryBlock> getPixels(int32_t, int32_t, int32_t w, int32_t h) override {
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(w * h * 4);
    block->fill(0x7F);
    return block;
  }
  void copyPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  P<IQMXPicture> getRGBPicture() override { return this; }
  int32_t getType() override { return PictureRGB; }
  P<veko::IMemoryBlock> getImagePlane(int32_t, int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
  void fillBlack(uint8_t*, int32_t, int32_t, int32_t) override {}
  void copyPlanesTo(uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    int32_t) override {}
  String getConversionName() override { return lit(""); }
  void shrinkByFour() override {}
  void serialize(veko::IDataOutStream*) override {}
  bool deserialize(veko::IDataInStream*) override { return false; }
};

// What both test sources share: opening (which fails for a file named
// with "noopen"), the URI and the trace.
template <class Interface>
class TestSourceBase : public veko::CObject, public virtual Interface {
public:
  TestSourceBase(IQMXContext* c, veko::IURI* u) : context(c), uri(u ? u->clone() : nullptr) {}
  bool isOpened() override { return opened; }
  void open() override {
    trace(context.get(), "open");
    opened = !has(uri.get(), "noopen");
  }
  void close() override {
    trace(context.get(), "close");
    opened = false;
  }
  int32_t getBufferStatus() override { return 100; }
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit(TEST_PLUGIN_NAME); }

protected:
  P<IQMXContext> context;
  P<veko::IURI> uri;
  bool opened = false;
};

// One second of a 16-bit ramp in chunks of 1152 frames.
class TestAudioSource : public TestSourceBase<IAudioSource> {
public:
  TestAudioSource(IQMXContext* c, veko::IURI* u, const IQMXPlugin::SSourceParams* p) : TestSourceBase(c, u) {
    if (p && p->sampleRate > 0) rate = p->sampleRate;
    if (p && p->channelCount > 0) channels = p->channelCount;
  }
  void skipToTime(double time) override { position = static_cast<int32_t>(time * rate); }
  double getDuration() override { return 1.0; }
  bool isEOF() override { return position >= rate; }
  P<IAudioStreamInfos> getAudioStreamInfos() override { return createAudioStreamInfos(); }
  void setAudioStream(int32_t) override {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (isEOF()) return nullptr;
    int32_t frames = std::min(1152, rate - position);
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(frames * channels * 2);
    auto* samples = reinterpret_cast<int16_t*>(block->getData());
    for (int32_t f = 0; f < frames; ++f) {
      for (int32_t c = 0; c < channels; ++c) samples[f * channels + c] = static_cast<int16_t>((position + f) & 0x7FFF);
    }
    double start = static_cast<double>(position) / rate;
    position += frames;
    return qmx2::audio::createAudioChunk(start, block.get());
  }
  int32_t getSampleRate() override { return rate; }
  int32_t getChannelCount() override { return channels; }
  int32_t getBytesPerSample() override { return 2; }
  int32_t getChannelConfiguration() override { return channels == 2 ? ChannelConfigurationStereo : 0; }

private:
  int32_t rate = 44100;
  int32_t channels = 2;
  int32_t position = 0;
};

// Ten seconds of 4 x 2 pictures; a file named with "picture" has them.
class TestVideoSource : public TestSourceBase<IVideoSource> {
public:
  using TestSourceBase::TestSourceBase;
  void skipToTime(double time) override { trace(context.get(), "skip=" + std::to_string(static_cast<int>(time))); }
  double getDuration() override { return 10.0; }
  bool isEOF() override { return false; }
  void setMaxSize(int32_t, int32_t) override {}
  int32_t getWidth() override { return 4; }
  int32_t getHeight() override { return 2; }
  double peekNextPictureTimestamp() override { return 0.0; }
  P<IQMXPicture> getNextPicture() override {
    if (!has(uri.get(), "picture")) return nullptr;
    return veko::makeP<TestPicture>();
  }
  int32_t getPixelAspectNum() override { return 1; }
  int32_t getPixelAspectDen() override { return 1; }
  double getFrameDuration() override { return 0.04; }
  int32_t getFrameRateNum() override { return 25; }
  int32_t getFrameRateDen() override { return 1; }
};

class TestAudioFormat : public veko::CObject, public virtual IAudioFormat {
public:
  TestAudioFormat(IQMXContext* c, veko::IURI* u, bool startOpen) : context(c), uri(u ? u->clone() : nullptr),
                                                                   opened(startOpen) {}
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override {
    trace(context.get(), "formatclose");
    opened = false;
  }
  P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit(TEST_PLUGIN_NAME); }
  int64_t getEstimatedSizeBytes(double duration) override { return static_cast<int64_t>(duration * 176400); }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  void setAudioQuality(double) override {}
  void setAudioBitRate(int32_t, int32_t, int32_t) override {}
  void writeAudioChunk(qmx2::audio::IAudioChunk*) override {}

private:
  P<IQMXContext> context;
  P<veko::IURI> uri;
  bool opened;
};

[[noreturn]] void fail(veko::IURI* uri) {
  if (has(uri, "unknown")) throw std::runtime_error("not a framework error");
  throw CQMXError(lit("plugin failure"));
}

class TestPlugin : public veko::CObject, public virtual IQMXPlugin {
public:
  explicit TestPlugin(IQMXContext* c) : context(c) {}

  String getPluginName() override { return lit(TEST_PLUGIN_NAME); }
  int32_t getValidTypes() override { return 1 | 2 | 16; }

  P<IPluginExtensions> getValidExtensions(int32_t) override {
    std::string list = TEST_PLUGIN_EXTENSIONS;
    if (context) {
      P<veko::IURI> key = veko::CURI::create(lit("qmx2test:extensions/" TEST_PLUGIN_NAME));
      String configured = context->getUriSetting(999, *key);
      if (!configured.isEmpty()) list = configured.toStdString();
    }
    P<CPluginExtensions> extensions = createPluginExtensions();
    size_t start = 0;
    for (;;) {
      size_t comma = list.find(',', start);
      extensions->add(String::fromUTF8(list.substr(start, comma == std::string::npos ? comma : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return extensions;
  }

  P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontClose, SSourceParams* p) override {
    trace(context.get(), "source" + std::to_string(types));
    if (p) {
      note(context.get(), 997, "qmx2test:params/" TEST_PLUGIN_NAME,
           std::to_string(p->size) + "," + std::to_string(p->keepOpened) + "," + std::to_string(p->sampleRate) + "," +
               std::to_string(p->channelCount) + "," + std::to_string(p->bytesPerSample) + "," +
               std::to_string(p->channelConfiguration) + "," + (dontClose ? "1" : "0") + ";",
           true);
    }
    if (TEST_PLUGIN_MODE == 1 || has(uri, "refuse")) return nullptr;
    if (TEST_PLUGIN_MODE == 2 || has(uri, "throw")) fail(uri);
    bool video = has(uri, "video") || has(uri, "picture") || has(uri, "wrongkind");
    if ((types & 2) && !video) return veko::makeP<TestAudioSource>(context.get(), uri, p);
    if ((types & 1) || has(uri, "wrongkind")) return veko::makeP<TestVideoSource>(context.get(), uri);
    return nullptr;
  }

  P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontClose, SFormatParams*) override {
    trace(context.get(), (dontClose ? "format" : "formattrial") + std::to_string(types));
    if (TEST_PLUGIN_MODE == 1 || has(uri, "refuse")) return nullptr;
    if (TEST_PLUGIN_MODE == 2 || has(uri, "throw")) fail(uri);
    return veko::makeP<TestAudioFormat>(context.get(), uri, !dontClose);
  }

  P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams*) override {
    trace(context.get(), "object");
    if (TEST_PLUGIN_MODE == 1 || has(uri, "refuse")) return nullptr;
    if (TEST_PLUGIN_MODE == 2 || has(uri, "throw")) fail(uri);
    return P<veko::IBase>(createPluginExtensions());
  }

private:
  P<IQMXContext> context;
};

} // namespace

QMX2_PLUGIN_EXPORT IQMXPlugin** qmx2_pluginCreate(IQMXPlugin** out, IQMXContext* context) {
  try {
    *out = new TestPlugin(context);
  } catch (...) {
    *out = nullptr;
  }
  return out;
}
