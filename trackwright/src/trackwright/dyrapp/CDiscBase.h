#pragma once

#include <cstdint>

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/IAudioCDDisc.h"
#include "trackwright/dyrapp/IDisc.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

// A disc handle of the engine, owned: released when the wrapper goes.
class CDiscBase : public CBase, public virtual IDisc {
public:
  CDiscBase(uint32_t handle, const veko::IURI& root);
  ~CDiscBase() override;
  CDiscBase(const CDiscBase&) = delete;
  CDiscBase& operator=(const CDiscBase&) = delete;

  bool isWritable() override;
  bool isEmpty() override;
  bool isErasable() override;
  bool isVirtual() override;
  double getFreeSpaceFraction() override;
  int32_t getMediumType() override;
  veko::P<veko::IURI> getUri() override;
  uint32_t getHandle() override { return handle; }

private:
  const uint32_t handle;
  veko::P<veko::IURI> root;
};

class CDataDisc : public CDiscBase {
public:
  using CDiscBase::CDiscBase;
  veko::String getTitle() override;
  int64_t getCapacityBytes() override;
  veko::P<IFileSystem> getFileSystem() override;
};

class CAudioCDDisc : public CDiscBase, public virtual IAudioCDDisc {
public:
  using CDiscBase::CDiscBase;
  // The localized "Audio CD".
  veko::String getTitle() override;
  // Always 0: the space of an audio CD is counted in time.
  int64_t getCapacityBytes() override;
  veko::P<IFileSystem> getFileSystem() override;
  int32_t getSegmentCount() override;
  int32_t getTrackStartBlocks(int32_t track) override;
  int32_t getTrackLengthBlocks(int32_t track) override;
  int32_t getTrackPregap(int32_t track) override;
};

// Root-URI schemes of the discs.
extern const char* const VirtualDiscScheme;
extern const char* const VirtualAudioCDScheme;
extern const char* const DiscImageScheme;
extern const char* const FileScheme;

} // namespace dyrapp
