#pragma once

#include <cstdint>

#include <portaudio.h>

#include "veko/base/P.h"

namespace veko {
class IArray;
class IConstEnum;
}

namespace veko::media {
class CAudioFormat;
}

namespace veko::media::win32 {

class IPortAudio;

// The format operations the PortAudio devices share; no state.
class CAudioFormatHelper {
public:
  // The formats the device accepts, by channel count, then bits 8, 16, 24,
  // 32, then rate ascending; one PortAudio query per combination.
  static P<IArray> probeOutputFormats(IPortAudio& portAudio, const PaDeviceInfo& device, int32_t index);
  static P<IArray> probeInputFormats(IPortAudio& portAudio, const PaDeviceInfo& device, int32_t index);
  // The format no farther from the request than the current choice in any
  // of rate, bytes per sample and channels; the later of equals; the first
  // format when none is; null for no formats.
  static P<CAudioFormat> findBestFormat(IConstEnum& formats, int32_t sampleRate, int32_t bytesPerSample,
                                        int32_t channelCount);
  // The PortAudio sample format of a bit depth; 0 for none. 8-bit samples
  // are unsigned, as the sample-rate converter writes them.
  static PaSampleFormat sampleFormatOf(int32_t bitsPerSample);
};

} // namespace veko::media::win32
