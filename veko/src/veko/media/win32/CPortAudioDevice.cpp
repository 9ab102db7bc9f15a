/*
 * Holds what input and output devices share: identity, the host API check, the cached format list
 * and the parameters for opening a stream. The constructor throws for a device it cannot serve, so
 * a constructed object has a known host API. The derived open methods build their request with
 * streamParameters and turn PortAudio errors into exceptions through fail. One lock guards the
 * current format and another the format list, so a long probe does not hold up getFormat.
 */
#include "veko/media/win32/CPortAudioDevice.h"

#include "veko/containers/CArray.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/win32/CAudioFormatHelper.h"
#include "veko/media/win32/CPortaudioException.h"
#include "veko/sync/IMutex.h"
#include "veko/text/CStringFormat.h"

namespace veko::media::win32 {

namespace {

// PortAudio's Linux host APIs in place of the Windows ones (MME,
// DirectSound); every other host API is refused, as the Windows build
// refuses everything but its three.
int32_t hostApiKindOf(IPortAudio& portAudio, PaHostApiIndex hostApi) {
  // The lookup answers a negative error code for an absent host API; without this check a negative
  // hostApi could equal that code and pass as ALSA.
  if (hostApi >= 0) {
    if (hostApi == portAudio.hostApiTypeIdToHostApiIndex(paALSA)) return HostApiAlsa;
    if (hostApi == portAudio.hostApiTypeIdToHostApiIndex(paJACK)) return HostApiJack;
  }
  throw CMediaException(String::fromLiteral("Could not get media api from host hostapi"));
}

} // namespace

CPortAudioDevice::CPortAudioDevice(const P<IPortAudio>& pa, const PaDeviceInfo* d, int32_t i, bool out)
    : portAudio(pa), device(d), index(i), output(out) {
  // Must come first: the lines below dereference both pointers.
  if (!portAudio || !device) throw CInvalidArgError(String::fromLiteral("device"), String::fromLiteral("CPortAudioDevice"));
  // PortAudio's names on Linux are UTF-8.
  name = String::fromUTF8(device->name ? device->name : "");
  hostApi = hostApiKindOf(*portAudio, device->hostApi);
  stateLock = createMutex();
  formatsLock = createMutex();
  // An empty list means not probed yet; getSupportedFormats fills it on first use.
  formats = CArray::create(10);
  const PaHostApiInfo* host = portAudio->getHostApiInfo(device->hostApi);
  if (!host) throw CMediaException(String::fromLiteral("Could not retrieve host info"));
  // The default is that of the device's own host API, so an ALSA and a JACK device can both be
  // marked.
  defaultDevice = index == (output ? host->defaultOutputDevice : host->defaultInputDevice);
}

CPortAudioDevice::~CPortAudioDevice() = default;

// Never returns normally; callers rely on that and carry on without a return after it.
void CPortAudioDevice::fail(PaError code) { throw CPortaudioException(*portAudio, code); }

P<IArray> CPortAudioDevice::getSupportedFormats() {
  // Held through the probe, so a second caller waits and then finds the list filled instead of
  // probing again.
  CMutexLock lock(formatsLock);
  // A device that supports nothing is asked again next time.
  if (formats->isEmpty()) {
    formats = output ? CAudioFormatHelper::probeOutputFormats(*portAudio, *device, index)
                     : CAudioFormatHelper::probeInputFormats(*portAudio, *device, index);
  }
  return formats;
}

P<CAudioFormat> CPortAudioDevice::findBestFormat(int32_t rate, int32_t bytes, int32_t channels) {
  P<IConstEnum> all = getSupportedFormats()->getConstEnum();
  return CAudioFormatHelper::findBestFormat(*all, rate, bytes, channels);
}

// The reference is taken under the lock, as open and close replace the field under it; null after
// a close.
P<CAudioFormat> CPortAudioDevice::getFormat() {
  CMutexLock lock(stateLock);
  return format;
}

String CPortAudioDevice::toString() {
  // Device 3 with two channels gives "ID: 3 - name (Max. channels: 2 API: ALSA)", plus the suffix
  // for a default.
  CStringFormat f(String::fromLiteral(defaultDevice ? "ID: %d - %s (Max. channels: %d API: %s) [DEFAULT]"
                                                    : "ID: %d - %s (Max. channels: %d API: %s)"));
  f << index << name << (output ? device->maxOutputChannels : device->maxInputChannels) << hostApiName(hostApi);
  return f.getResult();
}

String CPortAudioDevice::hostApiName(int32_t kind) {
  switch (kind) {
    case HostApiAlsa: return String::fromLiteral("ALSA");
    case HostApiJack: return String::fromLiteral("JACK");
    default: return String::fromLiteral("UNKNOWN");
  }
}

PaStreamParameters CPortAudioDevice::streamParameters(const CAudioFormat& f, double latency) {
  PaStreamParameters parameters{};
  parameters.device = index;
  parameters.channelCount = f.getChannelCount();
  parameters.sampleFormat = CAudioFormatHelper::sampleFormatOf(f.getBitsPerSample());
  // Zero means no PortAudio format fits the depth; throwing here stops the open before any stream
  // exists.
  if (parameters.sampleFormat == 0) {
    CStringFormat text(String::fromLiteral("%d Bits are not supported"));
    text << f.getBitsPerSample();
    throw CMediaException(text.getResult());
  }
  parameters.suggestedLatency = latency;
  parameters.hostApiSpecificStreamInfo = nullptr;
  return parameters;
}

} // namespace veko::media::win32
