/*
 * Turns a missing library or export into a veko::CError, so callers get a usable pointer or an
 * exception, never null.
 */
#include "trackwright/audiotools/AudioToolsLibrary.h"

#include <string>

#include "veko/errors/CException.h"

namespace trackwright {

veko::P<veko::IDynamicLibrary> loadAudioToolsLibrary() {
  veko::String reason;
  veko::P<veko::IDynamicLibraryLoader> loader = veko::getDynamicLibraryLoader();
  // Without a loader nothing is tried and reason stays empty, so the error then names the library
  // alone.
  veko::P<veko::IDynamicLibrary> library =
      loader ? loader->tryLoadLibrary(veko::String::fromLatin1(AudioToolsLibraryName), reason) : nullptr;
  if (!library) {
    std::string text = std::string("Could not load audio tools library ") + AudioToolsLibraryName;
    if (!reason.isEmpty()) text += ": " + reason.toStdString();
    throw veko::CError(veko::String::fromUTF8(text));
  }
  return library;
}

void* resolveAudioToolsFunction(veko::IDynamicLibrary& library, const char* name) {
  // The address is untyped: the caller casts it and must keep the library loaded while using it.
  void* function = library.getSymbol(veko::String::fromLatin1(name));
  if (!function) {
    std::string text = std::string("Could not find function in audio tools library: ") + name;
    throw veko::CError(veko::String::fromUTF8(text));
  }
  return function;
}

} // namespace trackwright
