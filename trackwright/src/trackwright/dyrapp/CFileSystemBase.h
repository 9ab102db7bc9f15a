#pragma once

#include <cstdint>

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/IDisc.h"
#include "trackwright/dyrapp/IFileSystem.h"
#include "veko/containers/TFrailArray.h"

namespace dyrapp {

class CDataDiscFileObjectCursor;

// The operations both disc file systems answer alike.
class CFileSystemBase : public CBase, public virtual IFileSystem {
public:
  explicit CFileSystemBase(IDisc* disc);

  // Disc events: 3 tells the listeners a volume arrived, 4 that it went.
  virtual void onDiscEvent(int32_t event);

  bool supportsURI(const veko::IURI& uri) override;
  bool supportsVolumeID(const veko::String& volumeId) override;
  veko::P<veko::IFileSystemVolume> getVolumeOfURI(const veko::IURI& uri) override;
  veko::P<veko::IFileSystemVolume> getVolume(const veko::String& volumeId) override;
  veko::P<veko::IConstArray> getVolumeIDs(const veko::String& scheme) override;
  void addVolumeListener(veko::IFileSystemVolumeListener* listener) override;
  void addVolumeListenerOwned(veko::IFileSystemVolumeListener* listener) override;
  void removeVolumeListener(veko::IFileSystemVolumeListener* listener) override;
  int64_t getAvailableSpace(const veko::IURI& uri) override;
  veko::P<veko::IConstArray> getRootURIs() override;
  veko::P<veko::IConstArray> getPathFromRoot(const veko::IURI& uri) override;
  veko::P<veko::IFileObjectCursor> getFolderCursor(const veko::IURI& folder, const veko::String& filter) override;
  bool isVirtual(const veko::IURI& uri) override;
  veko::P<veko::IURI> getIconURI() override;
  veko::P<veko::IStreamFactory> getStreamFactory(const veko::IURI& uri) override;
  veko::P<veko::IFileInformation> getFileInformation(const veko::IURI& uri) override;
  bool deleteFile(const veko::IURI& uri, bool useRecycleBin) override;
  bool deleteFolder(const veko::IURI& uri, bool useRecycleBin) override;
  bool deleteFolderRecursive(const veko::IURI& uri, bool useRecycleBin) override;
  bool createFolder(const veko::IURI& uri, bool failIfExists) override;

  IDisc* getDisc() const { return disc.get(); }

private:
  veko::P<IDisc> disc;
  veko::TFrailArray<veko::IFileSystemVolumeListener> listeners;
};

// A data disc read through the engine's cursors.
class CDataDiscFileSystem : public CFileSystemBase {
public:
  using CFileSystemBase::CFileSystemBase;
  // A cursor before the first entry of the folder; null when the URI names
  // no folder of the disc.
  veko::P<veko::IFileObjectCursor> getBrowseCursor(const veko::IURI& folder) override;
  // The disc itself for its root URI; otherwise a cursor standing on the
  // entry, null when there is none.
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;

private:
  // Walks from the root down the URI's path (names compared without case).
  // Null when a component names nothing. The cursor stands on a file found,
  // or on a folder found when not descending; else it is before the first
  // entry of the folder reached.
  veko::P<CDataDiscFileObjectCursor> findEntry(const veko::IURI& uri, bool descend);
};

// An audio CD shown as one file per track.
class CAudioCDDiscFileSystem : public CFileSystemBase {
public:
  using CFileSystemBase::CFileSystemBase;
  veko::P<veko::IFileObjectCursor> getBrowseCursor(const veko::IURI& folder) override;
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;
};

} // namespace dyrapp
