#pragma once

#include <list>
#include <map>
#include <vector>

#include "qmx2/context/IQMXContextAudio.h"
#include "veko/base/CObject.h"

namespace qmx2::audio {

// The framework context. Written as: flag 1, flag 2 (bools), option mask
// (int64), flag 3, a uint16 count of plug-in names and the names, a uint16
// count of groups and each group ascending by number (int32 number, uint16
// count, entries ascending by key: the URI's ASCII text and the value).
// Memory manager, folders, log, context object and suffix stay out.
//
// The per-URI settings live as long as the process and remember every URI
// a handler opened, so each group keeps at most MaxSettingsPerGroup
// entries; storing beyond that drops the entry set longest ago.
class CQMXContextAudio : public virtual IQMXContextAudio, public veko::CObject {
public:
  CQMXContextAudio();
  ~CQMXContextAudio() override;

  static constexpr size_t MaxSettingsPerGroup = 1024;

  void setMemoryManager(veko::IMemoryManager* memoryManager) override;
  veko::P<veko::IMemoryManager> getMemoryManager() override;
  void setContextFlag2(bool value) override { flag2 = value; }
  bool getContextFlag2() override { return flag2; }
  void setContextFlag1(bool value) override { flag1 = value; }
  bool getContextFlag1() override { return flag1; }
  veko::P<qmx2::common::CBaseDirectories> getBaseDirectories() override;
  veko::P<qmx2::common::ILogManager> getLogManager() override;
  void setLogManager(qmx2::common::ILogManager* logManager) override;
  veko::String getUriSetting(int32_t group, const veko::IURI& uri) override;
  void setUriSetting(int32_t group, const veko::IURI& uri, const veko::String& value) override;
  void addPluginName(const veko::String& name) override;
  int32_t getPluginNameCount() override;
  veko::String getPluginNameAt(int32_t index) override;
  void clearPluginNames() override;
  void setTempSuffix(const veko::String& suffix) override;
  veko::String getTempSuffix() override { return tempSuffix; }
  veko::String getUriExtension(const veko::IURI& uri) override;
  bool hasOptions(int32_t mask) override;
  void setOptionMask(int64_t mask) override { optionMask = mask; }
  int64_t getOptionMask() override { return optionMask; }
  veko::P<veko::IBase> getContextObject() override { return contextObject; }
  void setContextObject(veko::IBase* object) override { contextObject = object; }
  bool getContextFlag3() override { return flag3; }
  void setContextFlag3(bool value) override { flag3 = value; }

  void serialize(veko::IDataOutStream* out) override;
  bool deserialize(veko::IDataInStream* in) override;

private:
  struct Setting {
    veko::String value;
    std::list<veko::String>::iterator age;
  };
  struct Group {
    std::map<veko::String, Setting> settings;
    // Keys, the longest-set first.
    std::list<veko::String> ages;
  };

  void store(int32_t group, const veko::String& key, const veko::String& value);

  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<qmx2::common::CBaseDirectories> baseDirectories;
  veko::P<qmx2::common::ILogManager> logManager;
  std::map<int32_t, Group> uriSettings;
  std::vector<veko::String> pluginNames;
  veko::P<veko::IBase> contextObject;
  bool flag1 = true;
  bool flag2 = false;
  int64_t optionMask = 0;
  bool flag3 = false;
  veko::String tempSuffix;
};

veko::P<IQMXContextAudio> createContextAudio();

} // namespace qmx2::audio
