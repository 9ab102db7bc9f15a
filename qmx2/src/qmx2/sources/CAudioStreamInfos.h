#pragma once

#include <vector>

#include "qmx2/sources/IAudioInfo.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// On a stream: the index as int32, language and name as strings.
class CAudioInfo : public virtual IAudioInfo, public veko::CObject {
public:
  CAudioInfo() : index(0) {}
  CAudioInfo(int32_t index, const veko::String& language, const veko::String& name);

  int32_t getIndex() override { return index; }
  veko::String getLanguage() override { return language; }
  veko::String getName() override { return name; }

  void serialize(veko::IDataOutStream* out) override;
  bool deserialize(veko::IDataInStream* in) override;

private:
  int32_t index;
  veko::String language;
  veko::String name;
};

// On a stream: an int32 count, then each entry's own form.
class CAudioStreamInfos : public virtual IAudioStreamInfos, public veko::CObject {
public:
  int32_t getCount() override;
  veko::P<IAudioInfo> getAudioInfo(int32_t index) override;
  void addAudioInfo(IAudioInfo* info);

  void serialize(veko::IDataOutStream* out) override;
  // Replaces the entries held before.
  bool deserialize(veko::IDataInStream* in) override;

private:
  std::vector<veko::P<IAudioInfo>> infos;
};

veko::P<CAudioInfo> createAudioInfo();
veko::P<CAudioStreamInfos> createAudioStreamInfos();

} // namespace qmx2::common
