#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

class IFormat;
class IPluginExtensions;
class ISource;

// One media plug-in: the object that a plug-in library's entry point makes.
// It creates sources and writers for URIs by media-type mask (MediaTypes.h).
class IQMXPlugin : public virtual veko::IBase {
public:
  // The parameter records cross the slave pipe raw, so their bytes are a
  // wire format: little-endian, exactly these offsets. Each begins with the
  // size its writer filled in; see ParamRecords.h for the copying rule.
  struct SSourceParams {
    uint32_t size;
    // 1: the source handed back stays open; 0: it is closed after the check.
    uint8_t keepOpened;
    uint8_t reserved1[3];
    int32_t sampleRate;
    int32_t channelCount;
    int32_t bytesPerSample;
    // A channel-configuration code (IAudioSource.h); 0 = none in particular.
    int32_t channelConfiguration;
    uint32_t reserved2[2];
  };

  struct SFormatParams {
    uint32_t size;
    // Belongs to video writers; the framework passes it through unread.
    uint32_t videoParameters[23];
    int32_t sampleRate;
    int32_t channelCount;
    int32_t bytesPerSample;
    uint32_t reserved[3];
  };

  struct SObjectParams {
    uint32_t size;
  };

  // The library's file name without its ending, for this system's plug-ins.
  virtual veko::String getPluginName() = 0;
  virtual int32_t getValidTypes() = 0;
  // Extensions without a leading dot for the kinds in types.
  virtual veko::P<IPluginExtensions> getValidExtensions(int32_t types) = 0;
  // Null when the plug-in cannot read the URI as any kind in types; params
  // may be null.
  virtual veko::P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                           SSourceParams* params) = 0;
  virtual veko::P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                           SFormatParams* params) = 0;
  virtual veko::P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams* params) = 0;
};

static_assert(sizeof(IQMXPlugin::SSourceParams) == 32);
static_assert(offsetof(IQMXPlugin::SSourceParams, keepOpened) == 4);
static_assert(offsetof(IQMXPlugin::SSourceParams, sampleRate) == 8);
static_assert(offsetof(IQMXPlugin::SSourceParams, channelConfiguration) == 20);
static_assert(sizeof(IQMXPlugin::SFormatParams) == 120);
static_assert(offsetof(IQMXPlugin::SFormatParams, sampleRate) == 96);
static_assert(offsetof(IQMXPlugin::SFormatParams, bytesPerSample) == 104);
static_assert(sizeof(IQMXPlugin::SObjectParams) == 4);

} // namespace qmx2::common
