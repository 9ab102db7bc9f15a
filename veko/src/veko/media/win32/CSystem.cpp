/*
 * Keeps the lists of audio devices that PortAudio reports and picks the default ones from them. A
 * list is enumerated on the first request that finds it empty, and reinitialize drops both lists
 * so that the next request enumerates again. The lists and the loopback device are touched under
 * one lock. The slow search for a default device works on a snapshot taken under that lock and
 * probes the formats after releasing it.
 */
#include "veko/media/win32/CSystem.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/containers/CArray.h"
#include "veko/media/CNullAudioOutDevice.h"
#include "veko/media/win32/CAudioInDevice.h"
#include "veko/media/win32/CAudioOutDevice.h"
#include "veko/media/win32/CPortaudioException.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::win32 {

// Over the PortAudio library bound at run time.
P<media::ISystem>& createAudioSystemSingleton(P<media::ISystem>& out) {
  out = nullptr;
  P<media::win32::CSystem> system;
  out = media::win32::createCSystem(system, media::win32::createPortAudio());
  return out;
}

} // namespace veko::win32

namespace veko::media {

P<ISystem> getAudioSystem() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ISystem>(&key, &veko::win32::createAudioSystemSingleton);
}

} // namespace veko::media

namespace veko::media::win32 {

P<CSystem>& createCSystem(P<CSystem>& out, const P<IPortAudio>& portAudio) { return createObject(out, portAudio); }

namespace {

// A device with formats: probing them is what makes a default usable.
bool hasFormats(IAudioDevice& device) {
  P<IArray> formats = device.getSupportedFormats();
  return formats && !formats->isEmpty();
}

} // namespace

template <class T>
std::vector<P<T>> CSystem::snapshot(const P<IArray>& list) {
  // Probing a device can take long: it runs on counted copies, outside the
  // list lock, so a reinitialize meanwhile cannot pull a device away.
  CMutexLock lock(listLock);
  std::vector<P<T>> devices;
  for (int32_t i = 0; i < list->getCount(); ++i)
    if (auto* device = dynamic_cast<T*>(list->getAt(i))) devices.emplace_back(device);
  return devices;
}

CSystem::CSystem(const P<IPortAudio>& pa)
    : portAudio(pa), listLock(createMutex()), inputs(CArray::create(10)), outputs(CArray::create(10)) {
  if (!portAudio) throw CInvalidArgError(String::fromLiteral("portAudio"), String::fromLiteral("CSystem"));
  // A throw from here skips the destructor, so terminate is not called for an initialize that
  // failed.
  PaError error = portAudio->initialize();
  if (error != paNoError) throw CPortaudioException(*portAudio, error);
}

CSystem::~CSystem() {
  // An exception that left a destructor would end the process, so a failing shutDown is only
  // reported.
  try {
    shutDown();
  } catch (const std::exception& e) {
    // After a failed reinitialisation PortAudio may refuse to terminate;
    // nothing is left to undo.
    reportUnhandledException("veko::media::win32::CSystem::~CSystem", &e);
  }
}

void CSystem::shutDown() {
  CMutexLock lock(listLock);
  // The devices are let go before terminate, because the PaDeviceInfo records they were built from
  // belong to PortAudio and end with it.
  inputs->clear();
  loopback = nullptr;
  outputs->clear();
  PaError error = portAudio->terminate();
  if (error != paNoError) throw CPortaudioException(*portAudio, error);
}

void CSystem::reinitialize() {
  // Held over both steps, so that no other thread fills a list between terminate and initialize.
  // shutDown locks it again, so the mutex has to allow a second lock by the same thread.
  CMutexLock lock(listLock);
  shutDown();
  PaError error = portAudio->initialize();
  if (error != paNoError) throw CPortaudioException(*portAudio, error);
}

int32_t CSystem::deviceCount() {
  PaDeviceIndex count = portAudio->getDeviceCount();
  // paNoDevice is itself negative, so it has to be sorted out before the test for error codes
  // below.
  if (count == paNoDevice) return 0;
  if (count < 0) throw CPortaudioException(*portAudio, count);
  return count;
}

// The caller holds listLock. A list with entries counts as filled; one that came out empty is
// enumerated again on the next request.
void CSystem::fillInputs() {
  if (!inputs->isEmpty()) return;
  int32_t count = deviceCount();
  for (int32_t i = 0; i < count; ++i) {
    const PaDeviceInfo* info = portAudio->getDeviceInfo(i);
    // The index is shared by both directions: a device with input and output channels goes into
    // both lists under the same i.
    if (!info || info->maxInputChannels <= 0) continue;
    try {
      P<CAudioInDevice> device = makeP<CAudioInDevice>(portAudio, info, i);
      if (device->isLoopback()) {
        // With several loopback devices the last one enumerated stays.
        loopback = device;
      } else {
        inputs->add(static_cast<IAudioInDevice*>(device.get()));
      }
    } catch (const CMediaException&) {
      // A device of a host API we do not map, or without host info.
    }
  }
}

void CSystem::fillOutputs() {
  if (!outputs->isEmpty()) return;
  int32_t count = deviceCount();
  for (int32_t i = 0; i < count; ++i) {
    const PaDeviceInfo* info = portAudio->getDeviceInfo(i);
    if (!info || info->maxOutputChannels <= 0) continue;
    try {
      outputs->add(static_cast<IAudioOutDevice*>(makeP<CAudioOutDevice>(portAudio, info, i).get()));
    } catch (const CMediaException&) {
      // As for the inputs.
    }
  }
}

P<IAudioInDevice> CSystem::getLoopbackDevice() {
  CMutexLock lock(listLock);
  // Either a known loopback device or a filled input list shows that the enumeration has run. The
  // result is null when it found no loopback device.
  if (!loopback && inputs->isEmpty()) fillInputs();
  return loopback;
}

P<IArray> CSystem::getInputDevices() {
  CMutexLock lock(listLock);
  fillInputs();
  return inputs;
}

P<IArray> CSystem::getOutputDevices() {
  CMutexLock lock(listLock);
  fillOutputs();
  return outputs;
}

P<IAudioInDevice> CSystem::getDefaultInputDevice() {
  P<IAudioInDevice> choice;
  // The loop runs on after a match, so the last default device with formats wins. Formats are
  // probed for default devices only, as isDefault is tested first.
  for (const P<IAudioInDevice>& device : snapshot<IAudioInDevice>(getInputDevices()))
    if (device->isDefault() && hasFormats(*device)) choice = device;
  return choice;
}

// Unlike the input search, this stops at the first match. Null comes back only when nothing
// matched and the caller did not ask for a null device.
P<IAudioOutDevice> CSystem::getDefaultOutputDevice(bool createNullDevice) {
  for (const P<IAudioOutDevice>& device : snapshot<IAudioOutDevice>(getOutputDevices()))
    if (device->isDefault() && hasFormats(*device)) return device;
  if (!createNullDevice) return nullptr;
  return makeP<CNullAudioOutDevice>(44100, 2, 2);
}

} // namespace veko::media::win32
