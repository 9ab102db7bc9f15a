// Audio formats (writers) and the encoder.
#include "qmx2/common/CheckedNumbers.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/encoding/CAudioEncoder.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "trackwright/encoding/CAudioFormatListenerCallback.h"
#include "trackwright/encoding/CConvertingAudioSource.h"
#include "trackwright/encoding/CStagedAudioFormat.h"
#include "trackwright/encoding/OutputFiles.h"
#include "trackwright/frame/CInstanceWrapper.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/files/AtomicFile.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

using qmx2::common::CAudioEncoder;
using qmx2::common::IAudioFormat;
using qmx2::common::IAudioSource;
using trackwright::currentApp;
using trackwright::runExport;

namespace {

veko::P<qmx2::common::IQMXContext> writeContext() {
  veko::P<trackwright::CApp> app = currentApp();
  veko::P<qmx2::common::IQMXContext> context = app ? app->getWriteContext() : nullptr;
  if (!context) throw veko::CError(veko::String::fromLatin1("The library is not started."));
  return context;
}

// A local output is written under a hidden name beside the file it replaces
// and renamed into place by the encoder once complete; other URIs go to their writer as they are.
veko::P<IAudioFormat> createStagedFormat(qmx2::common::IPluginHandler& handler, veko::IURI& target,
                                         int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) {
  std::string finalPath = veko::uriToPath(target).toStdString();
  if (finalPath.empty())
    return handler.createAudioFormatDefault(&target, sampleRate, channelCount, bytesPerSample, 0);
  // Through a link the file it leads to is written, staged beside it under
  // the output's own extension, which picks the writer; a pipe, socket or
  // device is refused before anything is encoded.
  std::string named = finalPath;
  finalPath = veko::saveTargetOf(named);
  std::string stagingPath = trackwright::stagingPathFor(
      finalPath.substr(0, finalPath.rfind('/') + 1) + named.substr(named.rfind('/') + 1));
  veko::P<veko::IURI> staging = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(stagingPath));
  veko::P<IAudioFormat> inner =
      handler.createAudioFormatDefault(staging.get(), sampleRate, channelCount, bytesPerSample, 0);
  if (!inner) return nullptr;
  return veko::makeP<trackwright::CStagedAudioFormat>(inner.get(), &target, stagingPath, finalPath);
}

// Runs a call of a writer; when it is staged, a failure names the output,
// not the hidden file.
template <class Call> void withPublicNames(IAudioFormat& format, Call&& call) {
  auto* staged = dynamic_cast<trackwright::CStagedAudioFormat*>(&format);
  try {
    call();
  } catch (const veko::CException& e) {
    if (!staged) throw;
    throw veko::CError(staged->publicText(e.getMessage()), e.getType());
  }
}

// The local file a source reads, empty for none.
std::string localPathOf(IAudioSource& source) {
  veko::P<veko::IURI> uri = source.getURI();
  return uri ? veko::uriToPath(*uri).toStdString() : std::string();
}

} // namespace

extern "C" {

TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioFormatFromURI(const char16_t* uri, int32_t sampleRate, int32_t channelCount,
                                                        int32_t bytesPerSample, double quality, int32_t nominalBitRate,
                                                        int32_t minBitRate, int32_t maxBitRate) {
  return runExport<TRACKWRIGHT_Handle*>(nullptr, [&]() -> TRACKWRIGHT_Handle* {
    veko::P<trackwright::CApp> app = currentApp();
    veko::P<qmx2::common::IPluginHandler> handler = app ? app->getWritePluginHandler() : nullptr;
    if (!uri || !handler) return nullptr;
    constexpr const char* method = "TRACKWRIGHT_CreateAudioFormatFromURI";
    trackwright::requirePcmArguments(sampleRate, channelCount, bytesPerSample, true, method);
    // A quality of 0 or less, and bit rates of 0 or less, are "not set".
    trackwright::requireArgument(quality, -1e9, 1e9, "quality", method);
    for (int32_t kbits : {nominalBitRate, minBitRate, maxBitRate})
      trackwright::requireArgument(kbits, INT32_MIN, 100000, "bitRate", method);
    veko::P<veko::IURI> target = veko::CURI::create(veko::String::copyWChar(uri));
    veko::P<IAudioFormat> format = createStagedFormat(*handler, *target, sampleRate, channelCount, bytesPerSample);
    if (!format) return nullptr;
    if (quality > 0.0) format->setAudioQuality(quality);
    if (nominalBitRate > 0 || minBitRate > 0 || maxBitRate > 0)
      format->setAudioBitRate(nominalBitRate, minBitRate, maxBitRate);
    return veko::wrapObject(format.get());
  });
}

int32_t TRACKWRIGHT_AudioFormat_Open(TRACKWRIGHT_Handle* handle) {
  return runExport<int32_t>(5, [&] {
    veko::P<IAudioFormat> format = veko::CInstanceWrapper::access<IAudioFormat>(handle);
    if (!format) return 5;
    withPublicNames(*format, [&] { format->open(); });
    return 0;
  });
}

int32_t TRACKWRIGHT_AudioFormat_Close(TRACKWRIGHT_Handle* handle) {
  return runExport<int32_t>(3, [&] {
    veko::P<IAudioFormat> format = veko::CInstanceWrapper::access<IAudioFormat>(handle);
    if (!format) return 5;
    // A close the host asks for finishes the file.
    if (auto* staged = dynamic_cast<trackwright::CStagedAudioFormat*>(format.get()))
      withPublicNames(*format, [&] { staged->commit(); });
    else format->close();
    return 0;
  });
}

uint8_t TRACKWRIGHT_AudioFormat_IsOpened(TRACKWRIGHT_Handle* handle) {
  return runExport<uint8_t>(0, [&]() -> uint8_t {
    veko::P<IAudioFormat> format = veko::CInstanceWrapper::access<IAudioFormat>(handle);
    return format && format->isOpened() ? 1 : 0;
  });
}

int64_t TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize(TRACKWRIGHT_Handle* handle, double duration) {
  return runExport<int64_t>(-1, [&]() -> int64_t {
    veko::P<IAudioFormat> format = veko::CInstanceWrapper::access<IAudioFormat>(handle);
    if (!format) return -1;
    trackwright::requireArgument(duration, 0.0, qmx2::common::MaxEstimatedSeconds, "duration",
                                 "TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize");
    return format->getEstimatedSizeBytes(duration);
  });
}

TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioEncoder(TRACKWRIGHT_Handle* sourceHandle, TRACKWRIGHT_Handle* formatHandle) {
  return runExport<TRACKWRIGHT_Handle*>(nullptr, [&]() -> TRACKWRIGHT_Handle* {
    veko::P<IAudioSource> source = veko::CInstanceWrapper::access<IAudioSource>(sourceHandle);
    veko::P<IAudioFormat> format = veko::CInstanceWrapper::access<IAudioFormat>(formatHandle);
    if (!source || !format) return nullptr;
    // Writing the input over itself would destroy it (also through a link).
    auto* staged = dynamic_cast<trackwright::CStagedAudioFormat*>(format.get());
    if (staged && trackwright::isSameFile(localPathOf(*source), staged->getFinalPath()))
      throw veko::CError(veko::String::fromUTF8("The output is the input file itself: " + staged->getFinalPath()));
    // The encoder hands chunks on as the source delivers them; a writer made
    // for another format gets them through a converter, else it would misread them.
    if (source->getSampleRate() != format->getSampleRate() || source->getChannelCount() != format->getChannelCount() ||
        source->getBytesPerSample() != format->getBytesPerSample())
      source = veko::makeP<trackwright::CConvertingAudioSource>(source.get(), format->getSampleRate(),
                                                                format->getChannelCount(),
                                                                format->getBytesPerSample(), nullptr);
    veko::P<CAudioEncoder> encoder = veko::makeP<CAudioEncoder>(writeContext().get(), source.get(), format.get());
    return veko::wrapObject(encoder.get());
  });
}

int32_t TRACKWRIGHT_AudioEncoder_SetCallback(TRACKWRIGHT_Handle* handle, TRACKWRIGHT_EncodeProgressCallback callback) {
  return runExport<int32_t>(10, [&] {
    veko::P<CAudioEncoder> encoder = veko::CInstanceWrapper::access<CAudioEncoder>(handle);
    if (!encoder) return 10;
    encoder->addListenerOwned(veko::makeP<CAudioFormatListenerCallback>(callback).get());
    return 0;
  });
}

int32_t TRACKWRIGHT_AudioEncoder_Encode(TRACKWRIGHT_Handle* handle) {
  // The encoder keeps its writer alive while this runs.
  trackwright::CStagedAudioFormat* staged = nullptr;
  auto named = [&](const veko::CException& e) { return staged ? staged->publicText(e.getMessage()) : e.getMessage(); };
  try {
    trackwright::clearLastError();
    veko::P<CAudioEncoder> encoder = veko::CInstanceWrapper::access<CAudioEncoder>(handle);
    if (!encoder) return 10;
    // Only a whole encode puts its file under the output's name; a failed
    // or cancelled one leaves none.
    staged = dynamic_cast<trackwright::CStagedAudioFormat*>(encoder->getFormat().get());
    try {
      if (!encoder->encode()) {
        if (staged) staged->discard();
      } else if (staged) {
        staged->commit();
      }
    } catch (...) {
      if (staged) staged->discard();
      throw;
    }
    veko::P<veko::IMemoryManager> pool = writeContext()->getMemoryManager();
    if (pool) pool->clear();
    return 0;
  } catch (const veko::CFileAccessDeniedError& e) {
    trackwright::recordException(e, named(e));
    return 11;
  } catch (const veko::CFileNotFoundError& e) {
    trackwright::recordException(e, named(e));
    return 13;
  } catch (const veko::CException& e) {
    trackwright::recordException(e, named(e));
  } catch (const std::exception& e) {
    trackwright::recordStdException(e);
  } catch (...) {
    trackwright::recordUnknown();
  }
  return 10;
}

} // extern "C"
