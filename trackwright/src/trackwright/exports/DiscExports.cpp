// Disc-project exports: the host's projects of the burning engine get audio
// tracks from the system's sources and files on data discs.
#include "qmx2/context/IQMXContext.h"
#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "trackwright/dyrapp/CDYRAPPException.h"
#include "trackwright/dyrapp/CProjectBase.h"
#include "trackwright/dyrapp/CStreamContext.h"
#include "trackwright/dyrapp/DyraEngine.h"
#include "trackwright/dyrapp/PcmStreamCallbacks.h"
#include "trackwright/encoding/CConvertingAudioSource.h"
#include "trackwright/frame/CInstanceWrapper.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/CURI.h"

using qmx2::common::IAudioSource;
using trackwright::currentApp;
using trackwright::runExport;

namespace {

// CD-DA: the engine takes nothing else.
constexpr int32_t CDRate = 44100;
constexpr int32_t CDChannels = 2;
constexpr int32_t CDBytesPerSample = 2;

// A text with a scheme is a URI; anything else is a path taken as it stands,
// so a "%" or "#" in a name stays part of the name.
veko::P<veko::IURI> uriOfText(const char16_t* text, bool discPath) {
  veko::String value = veko::String::copyWChar(text);
  veko::P<veko::IURI> parsed = veko::CURI::create(value);
  if (parsed->hasScheme()) return parsed;
  if (discPath) value = value.replace(u"\\", u"/");
  return veko::CURI::create(veko::String(), value, veko::String());
}

struct SPreparedSource {
  veko::P<IAudioSource> source;
  veko::P<qmx2::common::CSampleReader> reader;
};

// The source as CD audio, with its reader; under the application lock, as
// every touch of a host's source is. Refuses a source without a length.
SPreparedSource prepareSource(IAudioSource* given) {
  veko::P<trackwright::CApp> app = currentApp();
  veko::P<qmx2::common::IQMXContext> context = app ? app->getReadContext() : nullptr;
  if (!context) throw veko::CError(veko::String::fromLatin1("The library is not started."));
  veko::CMutexLock guard(app->getLock());
  const bool openedHere = !given->isOpened();
  if (openedHere) given->open();
  SPreparedSource prepared;
  prepared.source = given;
  if (given->getSampleRate() != CDRate || given->getChannelCount() != CDChannels ||
      given->getBytesPerSample() != CDBytesPerSample) {
    veko::P<veko::IMemoryManager> pool = context->getMemoryManager();
    prepared.source = veko::makeP<trackwright::CConvertingAudioSource>(given, CDRate, CDChannels, CDBytesPerSample,
                                                                       pool.get());
  }
  const double seconds = given->getDuration();
  prepared.reader = qmx2::common::createSampleReader(context.get(), prepared.source.get());
  if (openedHere) given->close();
  if (!(seconds >= 0.0) || static_cast<int64_t>(CDRate * seconds) < 0)
    throw dyrapp::CDYRAPPException(veko::String::fromLatin1("The audio source has no length."));
  return prepared;
}

} // namespace

extern "C" {

uint32_t TRACKWRIGHT_InitDyra(uint8_t flag) {
  // No exception may reach the host: an engine that does not start gives 0
  // and the recorded failure.
  return runExport<uint32_t>(0, [&] { return dyrapp::getEngineHandle(flag); });
}

int32_t TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(uint32_t project, TRACKWRIGHT_Handle* source,
                                                          int32_t position, double pause) {
  return runExport<int32_t>(TRACKWRIGHT_ERR_SEGMENT, [&]() -> int32_t {
    veko::P<dyrapp::CAudioCDDiscProject> wrapper = veko::makeP<dyrapp::CAudioCDDiscProject>(project);
    veko::P<IAudioSource> audio = veko::CInstanceWrapper::access<IAudioSource>(source);
    if (!audio) return TRACKWRIGHT_ERR_NOT_AUDIO_SOURCE;
    SPreparedSource prepared = prepareSource(audio.get());
    veko::P<dyrapp::IDisc> disc = wrapper->getDisc();
    if (!disc) return TRACKWRIGHT_ERR_SEGMENT;

    const dyrapp::SDyraEngine& engine = dyrapp::engine();
    auto* context = new dyrapp::CStreamContext(prepared.reader.get(), prepared.source.get());
    const uint32_t stream =
        engine.createPCMAudioStreamFromFuncs(dyrapp::getEngineHandle(), dyrapp::PcmStreamCallbacks::table(), context);
    if (!stream) {
      dyrapp::CDYRAPPException refusal;
      context->destroy();
      throw refusal;
    }
    if (engine.discAudioInsertSegmentPCMAudioStreamWithPause(disc->getHandle(), stream, position, pause) != 1) {
      dyrapp::CDYRAPPException refusal;
      // Releasing the stream frees its context (entry 14).
      engine.release(stream);
      throw refusal;
    }
    // The disc owns the stream now; the context goes with its track.
    return TRACKWRIGHT_OK;
  });
}

int32_t TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(uint32_t project, const char16_t* sourceUri,
                                                          const char16_t* discPath) {
  return runExport<int32_t>(TRACKWRIGHT_ERR_DATA_DISC, [&]() -> int32_t {
    if (!sourceUri || !discPath)
      throw dyrapp::CDYRAPPException(veko::String::fromLatin1("No source or no disc path given."));
    veko::P<dyrapp::CDataDiscProject> wrapper = veko::makeP<dyrapp::CDataDiscProject>(project);
    veko::P<veko::IURI> from = uriOfText(sourceUri, false);
    veko::P<veko::IURI> to = uriOfText(discPath, true);
    wrapper->addFile(*from, *to, true);
    return TRACKWRIGHT_OK;
  });
}

} // extern "C"
