#pragma once

#include <cstdint>

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/CDiscBase.h"
#include "trackwright/dyrapp/IProject.h"
#include "trackwright/dyrapp/IWriteProject.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

// A project handle of the engine; released on destruction only when owned
// (the host's projects are not).
class CProjectBase : public CBase, public virtual IProject {
public:
  CProjectBase(uint32_t handle, bool owned);
  ~CProjectBase() override;
  CProjectBase(const CProjectBase&) = delete;
  CProjectBase& operator=(const CProjectBase&) = delete;

  bool hasDataComponent() override;
  bool hasAudioComponent() override;
  uint32_t getHandle() override { return handle; }

protected:
  // The project's virtual disc, a new handle; throws the engine's error.
  uint32_t fetchVirtualDisc();

private:
  const uint32_t handle;
  const bool owned;
};

class CDataDiscProject : public CProjectBase, public virtual IWriteProject {
public:
  explicit CDataDiscProject(uint32_t handle, bool owned = false);

  veko::P<IFileSystem> getFileSystem() override;
  veko::P<IDisc> getDisc() override;
  void setTitle(const veko::String& title) override;

  bool folderExists(const veko::IURI& folder);
  // Creates every missing level of the folder, the outermost first.
  void createFolder(const veko::IURI& folder);
  // Adds a local file at the destination; with createFolders the missing
  // folders above it are made first.
  void addFile(const veko::IURI& source, const veko::IURI& destination, bool createFolders);

private:
  bool folderExistsAt(const veko::String& discPath);
  veko::P<CDataDisc> disc;
};

class CAudioCDDiscProject : public CProjectBase {
public:
  explicit CAudioCDDiscProject(uint32_t handle, bool owned = false);

  veko::P<IFileSystem> getFileSystem() override;
  veko::P<IDisc> getDisc() override;

private:
  veko::P<CAudioCDDisc> disc;
};

} // namespace dyrapp
