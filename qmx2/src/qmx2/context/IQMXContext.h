#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"

namespace veko {
class IMemoryManager;
class IURI;
}

namespace qmx2::common {

class CBaseDirectories;
class ILogManager;

// The shared services and settings of one plug-in handler and everything it
// makes: memory pool, framework log, folders, plug-in names, the temporary
// suffix cut off URI extensions, an option mask, three flags and text
// settings per URI in numbered groups. Unlocked: configured before use.
class IQMXContext : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  virtual void setMemoryManager(veko::IMemoryManager* memoryManager) = 0;
  virtual veko::P<veko::IMemoryManager> getMemoryManager() = 0;
  virtual void setContextFlag2(bool value) = 0;
  virtual bool getContextFlag2() = 0;
  virtual void setContextFlag1(bool value) = 0;
  virtual bool getContextFlag1() = 0;
  virtual veko::P<CBaseDirectories> getBaseDirectories() = 0;
  // May be null.
  virtual veko::P<ILogManager> getLogManager() = 0;
  virtual void setLogManager(ILogManager* logManager) = 0;
  // The empty text when the group or the URI has none.
  virtual veko::String getUriSetting(int32_t group, const veko::IURI& uri) = 0;
  virtual void setUriSetting(int32_t group, const veko::IURI& uri, const veko::String& value) = 0;
  virtual void addPluginName(const veko::String& name) = 0;
  virtual int32_t getPluginNameCount() = 0;
  // index from 0 to getPluginNameCount() - 1.
  virtual veko::String getPluginNameAt(int32_t index) = 0;
  virtual void clearPluginNames() = 0;
  virtual void setTempSuffix(const veko::String& suffix) = 0;
  virtual veko::String getTempSuffix() = 0;
  // The URI's extension with its leading "." and without the temporary
  // suffix; empty when it has none.
  virtual veko::String getUriExtension(const veko::IURI& uri) = 0;
  // Every bit of the sign-widened mask is set in the option mask.
  virtual bool hasOptions(int32_t mask) = 0;
  virtual void setOptionMask(int64_t mask) = 0;
  virtual int64_t getOptionMask() = 0;
  virtual veko::P<veko::IBase> getContextObject() = 0;
  virtual void setContextObject(veko::IBase* object) = 0;
  virtual bool getContextFlag3() = 0;
  virtual void setContextFlag3(bool value) = 0;
};

} // namespace qmx2::common
