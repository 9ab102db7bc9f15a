// Audio-source handles: open, close, measure and read sources as float blocks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/plugin/CPluginHandler.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "trackwright/editor/CTracklistAudioSource.h"
#include "trackwright/frame/CInstanceWrapper.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/files/RegularFile.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/sync/IMutex.h"
#include "veko/system/ISystem.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/CURI.h"

using qmx2::common::IAudioSource;
using trackwright::currentApp;
using trackwright::runExport;

namespace {

constexpr int32_t FramesPerBlock = 100;
constexpr double SampleScale = 0.000030517578125;
// The most one read of a fetch takes from the source.
constexpr int64_t MaxReadBytes = int64_t{1} << 20;

veko::P<veko::IMutex> appLock() {
  veko::P<trackwright::CApp> app = currentApp();
  return app ? app->getLock() : nullptr;
}

// The exports that take the application lock hold it for the whole call and
// clear the record only once they have it.
template <class Result, class Work>
Result runLocked(Result neutral, Work&& work) noexcept {
  return runExport<Result>(neutral, [&] {
    veko::CMutexLock guard(appLock());
    trackwright::clearLastError();
    return work();
  }, false);
}

veko::P<qmx2::common::IQMXContext> readContext() {
  veko::P<trackwright::CApp> app = currentApp();
  veko::P<qmx2::common::IQMXContext> context = app ? app->getReadContext() : nullptr;
  if (!context) throw veko::CError(veko::String::fromLatin1("The library is not started."));
  return context;
}

// "The format of file ... is not supported: <what the plug-ins said>."
class CRefusedFormatError : public veko::CFileFormatNotSupportedError {
public:
  CRefusedFormatError(veko::IURI& uri, const veko::String& reasons) : veko::CFileFormatNotSupportedError(&uri) {
    std::string text = getMessage().toUTF8().toStdString();
    if (!text.empty() && text.back() == '.') text.pop_back();
    setMessage(veko::String::fromUTF8(text + ": " + reasons.toUTF8().toStdString() + "."));
  }
};

// No plug-in opened the URI: the reason a user can act on, as the error
// of the call (the plug-ins' own trials go to the framework log). A file
// that is missing or no regular file says so as it opens (without
// blocking); for one that opens, what the plug-ins said when they refused
// it follows (a sample format they do not make, content they do not read).
[[noreturn]] void failUnopenedSource(veko::IURI& uri) {
  veko::String path = veko::uriToPath(uri);
  if (path.isEmpty()) throw veko::CURITypeNotSupportedError(&uri);
  veko::P<veko::ISystem> system = veko::getSystem();
  if (system->folderExists(uri))
    throw veko::CFileError(
        veko::localize("trackwright.source.Folder", "'%FILE%' is a folder, not an audio file.").replace(
            veko::String::fromLatin1("%FILE%"), path),
        &uri);
  veko::String reasons = qmx2::common::CPluginHandler::getLastTrialFailures();
  { veko::CRegularFileForReading file(uri); }
  if (reasons.isEmpty()) throw veko::CFileFormatNotSupportedError(&uri);
  throw CRefusedFormatError(uri, reasons);
}

} // namespace

extern "C" {

TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioSourceFromURI(const char16_t* uri, int32_t sampleRate, int32_t channelCount,
                                                        int32_t bytesPerSample, int32_t flag) {
  return runExport<TRACKWRIGHT_Handle*>(nullptr, [&]() -> TRACKWRIGHT_Handle* {
    veko::P<trackwright::CApp> app = currentApp();
    veko::P<qmx2::common::IPluginHandler> handler = app ? app->getReadPluginHandler() : nullptr;
    if (!uri || !handler) return nullptr;
    trackwright::requirePcmArguments(sampleRate, channelCount, bytesPerSample, true,
                                     "TRACKWRIGHT_CreateAudioSourceFromURI");
    veko::P<veko::IURI> target = veko::CURI::create(veko::String::copyWChar(uri));
    veko::P<IAudioSource> source =
        handler->openAudioSourceDefault(target.get(), sampleRate, channelCount, bytesPerSample, flag != 0);
    if (!source) failUnopenedSource(*target);
    return veko::wrapObject(source.get());
  });
}

int32_t TRACKWRIGHT_AudioSource_Open(TRACKWRIGHT_Handle* handle) {
  return runLocked<int32_t>(3, [&] {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(handle);
    if (!source) return 3;
    source->open();
    return 0;
  });
}

int32_t TRACKWRIGHT_AudioSource_Close(TRACKWRIGHT_Handle* handle) {
  return runLocked<int32_t>(3, [&] {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(handle);
    if (!source) return 3;
    source->close();
    return 0;
  });
}

uint8_t TRACKWRIGHT_AudioSource_IsOpened(TRACKWRIGHT_Handle* handle) {
  return runLocked<uint8_t>(0, [&]() -> uint8_t {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(handle);
    return source && source->isOpened() ? 1 : 0;
  });
}

double TRACKWRIGHT_AudioSource_GetDuration(TRACKWRIGHT_Handle* handle) {
  return runLocked<double>(-1.0, [&] {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(handle);
    if (!source) return -1.0;
    // A track list knows its length from its arrangement: opening it would
    // open (and could fail on) every file of its tracks.
    if (dynamic_cast<trackwright::CTracklistAudioSource*>(source.get())) return source->getDuration();
    bool openedHere = false;
    if (!source->isOpened()) {
      source->open();
      openedHere = true;
      if (!source->isOpened()) return -1.0;
    }
    double duration = source->getDuration();
    if (openedHere) source->close();
    return duration;
  });
}

uint8_t TRACKWRIGHT_AudioSource_FetchStreamSamples(TRACKWRIGHT_Handle* handle, TRACKWRIGHT_SampleBlockCallback callback,
                                                   double step, int32_t userValue) {
  return runExport<uint8_t>(0, [&]() -> uint8_t {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(handle);
    if (!source || !callback) return 0;
    // Up to a day a step: frames are counted from it in 32 bits.
    trackwright::requireArgument(step, 0.0, 86400.0, "step", "TRACKWRIGHT_AudioSource_FetchStreamSamples");
    if (!source->isOpened()) source->open();
    if (source->getBytesPerSample() != 2) return 0;
    const int32_t channels = source->getChannelCount();
    if (channels <= 0) return 0;
    const int32_t n = channels * FramesPerBlock;
    veko::P<qmx2::common::IQMXContext> context = readContext();
    veko::P<veko::IMemoryManager> pool = context->getMemoryManager();
    veko::P<veko::IMemoryBlock> block = pool ? pool->getBlock(n * 4) : veko::P<veko::IMemoryBlock>();
    std::vector<float> spare;
    float* samples = nullptr;
    if (block && block->getCapacity() >= n * 4) {
      block->setSize(n * 4);
      samples = reinterpret_cast<float*>(block->getData());
    } else {
      spare.resize(static_cast<size_t>(n));
      samples = spare.data();
    }
    veko::P<qmx2::common::CSampleReader> reader = qmx2::common::createSampleReader(context.get(), source.get());
    // At least one frame per step, or a tiny step would read nothing for ever.
    const int32_t rate = source->getSampleRate();
    if (rate <= 0) return 0;
    double wanted = std::floor(rate * step);
    int32_t frames = wanted < 1.0 ? 1 : wanted > 1e8 ? 100000000 : static_cast<int32_t>(wanted);
    const double duration = source->getDuration();
    const int64_t frameBytes = int64_t{channels} * 2;
    // The steps up to the next callback are read at once: the source is read
    // exactly as far as step by step whenever the callback runs, but each
    // read and each test for more data (a slave's state) counts once.
    const int64_t stepsPerRead = std::max<int64_t>(1, MaxReadBytes / (frameBytes * frames));
    int32_t filled = 0;
    while (reader->hasMoreData()) {
      const int64_t steps = std::min<int64_t>(stepsPerRead, (n - filled) / channels);
      const int64_t start = reader->getPosition();
      veko::P<qmx2::audio::IAudioChunk> chunk = reader->read(static_cast<int32_t>(steps * frames));
      if (!chunk) break;
      const int64_t size = chunk->getSize();
      const auto* pcm = reinterpret_cast<const int16_t*>(chunk->getData());
      for (int64_t k = 0; k < steps; ++k) {
        const int64_t offset = k * frames * frameBytes;
        // The part of a step that the source still had: its first frame or nothing.
        if (size - offset < frameBytes) break;
        const int16_t* frame = pcm + offset / 2;
        for (int32_t c = 0; c < channels; ++c) samples[filled++] = static_cast<float>(frame[c] * SampleScale);
        if (filled == n) {
          // A zero duration would make the progress a division by zero.
          double time = static_cast<double>(start + k * frames) / rate;
          double progress = duration > 0.0 ? time / duration : 0.0;
          if (!callback(handle, progress, samples, n, userValue)) return 0;
          filled = 0;
        }
      }
    }
    return 1;
  });
}

} // extern "C"
