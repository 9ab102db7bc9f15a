/*
 * Forwards each PortAudio call through a table of function pointers resolved at run time, so
 * nothing here needs the library at link time. The initialise call goes through load, which fills
 * one process-wide table under a mutex; every other method goes through loadedOnly, which never
 * loads anything. Until the table is complete those methods answer with an error code, null, zero
 * or a fixed text, so initialise has to succeed before a device or stream can be used.
 */
#include "veko/media/win32/CPortAudio.h"

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <mutex>

#include "veko/win32/SonameLibrary.h"

namespace veko::media::win32 {

namespace {

// One list drives both the pointer members and their lookup, so a function added here gets both.
// It also becomes mandatory: a library without that symbol is refused as a whole.
#define VEKO_PORTAUDIO_FUNCTIONS(X)                                                                             \
  X(Pa_Initialize) X(Pa_Terminate) X(Pa_GetDeviceCount) X(Pa_GetDeviceInfo) X(Pa_GetHostApiInfo)                \
  X(Pa_HostApiTypeIdToHostApiIndex) X(Pa_IsFormatSupported) X(Pa_OpenStream) X(Pa_CloseStream) X(Pa_StartStream) \
  X(Pa_StopStream) X(Pa_AbortStream) X(Pa_IsStreamActive) X(Pa_IsStreamStopped) X(Pa_GetStreamTime)             \
  X(Pa_GetErrorText) X(Pa_GetLastHostErrorInfo)

constexpr const char* PortAudioSoname = "libportaudio.so.2";

struct SPortAudio {
// The type comes from portaudio.h; decltype does not evaluate its operand, so no link reference
// arises. The :: is needed because the member has the same name as the function.
#define VEKO_PORTAUDIO_POINTER(name) decltype(&::name) name = nullptr;
  VEKO_PORTAUDIO_FUNCTIONS(VEKO_PORTAUDIO_POINTER)
#undef VEKO_PORTAUDIO_POINTER
};

// The signature has to match ALSA's variadic handler type; the empty body drops the message.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
extern "C" void quietJackMessage(const char*) {}

// ALSA and JACK come with PortAudio: their hooks are looked up among the
// libraries it brought.
void quietSoundLibraries(IDynamicLibrary& library) {
  // Only the presence of the variable counts: set to an empty string, it still keeps the messages.
  if (std::getenv("TRACKWRIGHT_DEBUG_OUTPUT")) return;
  if (auto set = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(
          library.getSymbol(String::fromLatin1("snd_lib_error_set_handler"))))
    set(&quietAlsaError);
  using SetFunction = void (*)(void (*)(const char*));
  // Both JACK setters take the same kind of handler, so one type serves the two. A name that is
  // not found is skipped.
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto set = reinterpret_cast<SetFunction>(library.getSymbol(String::fromLatin1(name)))) set(&quietJackMessage);
  }
}

// Never destroyed: streams may run until the process ends.
struct SLoaded {
  // Guards the fields below. Callers use the table after the lock is released, which works because
  // functions is written once, before complete is set, and never changed again.
  std::mutex mutex;
  P<IDynamicLibrary> library;
  SPortAudio functions;
  bool complete = false;
};

SLoaded& loaded() {
  // The language runs this initialisation once even when several threads arrive together; the heap
  // object has no destructor run at exit.
  static SLoaded* state = new SLoaded();
  return *state;
}

// PortAudio, loaded by the first initialisation (and its sound libraries
// quieted before it starts); null while it cannot be loaded.
const SPortAudio* load() {
  SLoaded& state = loaded();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (state.complete) return &state.functions;
  // A failure is not remembered, so the next initialise tries again.
  P<IDynamicLibrary> library = veko::win32::loadLibraryBySoname(PortAudioSoname);
  if (!library) return nullptr;
  SPortAudio found;
// Fills a local table, so a missing symbol returns with the shared state still untouched.
#define VEKO_PORTAUDIO_LOOK_UP(name)                                                                    \
  found.name = reinterpret_cast<decltype(found.name)>(library->getSymbol(String::fromLatin1(#name))); \
  if (!found.name) return nullptr;
  VEKO_PORTAUDIO_FUNCTIONS(VEKO_PORTAUDIO_LOOK_UP)
#undef VEKO_PORTAUDIO_LOOK_UP
  quietSoundLibraries(*library);
  state.functions = found;
  // The pointers are valid only while the library stays loaded, so its reference is kept beside
  // them.
  state.library = library;
  state.complete = true;
  return &state.functions;
}

// What is loaded already, for the calls after the initialisation.
const SPortAudio* loadedOnly() {
  SLoaded& state = loaded();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.complete ? &state.functions : nullptr;
}

} // namespace

P<IPortAudio> createPortAudio() { return makeP<CPortAudio>(); }

// A repeated call skips the loading but still reaches Pa_Initialize, which counts its calls: each
// success needs its own terminate.
PaError CPortAudio::initialize() {
  const SPortAudio* pa = load();
  return pa ? pa->Pa_Initialize() : paInternalError;
}

// Ends PortAudio but keeps the library and the table, so a later initialise starts without another
// lookup.
PaError CPortAudio::terminate() {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_Terminate() : paNotInitialized;
}

// Error codes are negative, so a result below zero is a failure and not a count.
PaDeviceIndex CPortAudio::getDeviceCount() {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetDeviceCount() : paNotInitialized;
}

const PaDeviceInfo* CPortAudio::getDeviceInfo(PaDeviceIndex device) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetDeviceInfo(device) : nullptr;
}

const PaHostApiInfo* CPortAudio::getHostApiInfo(PaHostApiIndex hostApi) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetHostApiInfo(hostApi) : nullptr;
}

// A negative answer is an error code, also when PortAudio lacks that host API; it must not be
// taken for an index.
PaHostApiIndex CPortAudio::hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_HostApiTypeIdToHostApiIndex(type) : paNotInitialized;
}

PaError CPortAudio::isFormatSupported(const PaStreamParameters* input, const PaStreamParameters* output,
                                      double sampleRate) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_IsFormatSupported(input, output, sampleRate) : paNotInitialized;
}

PaError CPortAudio::openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                               double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                               PaStreamCallback* callback, void* userData) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_OpenStream(stream, input, output, sampleRate, framesPerBuffer, flags, callback, userData)
            : paNotInitialized;
}

PaError CPortAudio::closeStream(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_CloseStream(stream) : paNotInitialized;
}

PaError CPortAudio::startStream(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_StartStream(stream) : paNotInitialized;
}

PaError CPortAudio::stopStream(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_StopStream(stream) : paNotInitialized;
}

PaError CPortAudio::abortStream(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_AbortStream(stream) : paNotInitialized;
}

// Three outcomes: 1 for active, 0 for inactive, negative for an error, so the result cannot be
// used as a plain truth value.
PaError CPortAudio::isStreamActive(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_IsStreamActive(stream) : paNotInitialized;
}

PaError CPortAudio::isStreamStopped(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_IsStreamStopped(stream) : paNotInitialized;
}

// PortAudio also reports 0 for a failure here, so callers cannot tell an error from time zero.
PaTime CPortAudio::getStreamTime(PaStream* stream) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetStreamTime(stream) : 0.0;
}

// Has to work without the library, because a failed initialise is just when a text is wanted; the
// code is then ignored.
const char* CPortAudio::getErrorText(PaError code) {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetErrorText(code) : "The PortAudio library libportaudio.so.2 could not be loaded.";
}

const PaHostErrorInfo* CPortAudio::getLastHostErrorInfo() {
  const SPortAudio* pa = loadedOnly();
  return pa ? pa->Pa_GetLastHostErrorInfo() : nullptr;
}

} // namespace veko::media::win32
