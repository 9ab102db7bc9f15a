#pragma once

#include <cstdint>
#include <vector>

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/IAudioCDDisc.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

// A track of an audio CD as a small read-only file ("Track07.cda").
class CAudioCDDiscTrackFileObject : public CBase, public virtual veko::IFileObject {
public:
  // Track number (from 1) of a disc; dated as such tracks always are.
  CAudioCDDiscTrackFileObject(const veko::IURI& root, int32_t number);
  // The track a URI names; it has no date.
  explicit CAudioCDDiscTrackFileObject(const veko::IURI& uri);

  int getKind() override { return KindFile; }
  bool isFile() override { return true; }
  bool isFolder() override { return false; }
  bool mayHaveChildren() override { return true; }
  bool mayHoldFiles() override { return true; }
  veko::String getName() override { return name; }
  int64_t getSize() override { return 1024; }
  // Without a date, 0.
  int64_t getLastAccessTime() override { return time; }
  int64_t getLastWriteTime() override { return time; }
  int64_t getCreationTime() override { return time; }
  void setCreationTime(int64_t) override {}
  int getAttributes() override { return AttributeReadOnly; }
  void setAttributes(int) override {}
  veko::P<veko::IURI> getURI() override;
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override;

private:
  veko::P<veko::IURI> root;
  veko::String name;
  int64_t time = 0;
};

// The tracks of an audio CD, or the one track a URI names.
class CAudioCDDiscTrackFileObjectCursor : public CBase, public virtual veko::IFileObjectCursor {
public:
  // Every track, before the first.
  explicit CAudioCDDiscTrackFileObjectCursor(IAudioCDDisc* disc);
  // The one track, already current.
  CAudioCDDiscTrackFileObjectCursor(IAudioCDDisc* disc, const veko::IURI& track);

  bool next() override;
  veko::P<veko::IFileObjectCursor> getChildCursor() override { return nullptr; }

  int getKind() override;
  bool isFile() override;
  bool isFolder() override;
  bool mayHaveChildren() override;
  bool mayHoldFiles() override;
  veko::String getName() override;
  int64_t getSize() override;
  int64_t getLastAccessTime() override;
  int64_t getLastWriteTime() override;
  int64_t getCreationTime() override;
  void setCreationTime(int64_t time) override;
  int getAttributes() override;
  void setAttributes(int attributes) override;
  veko::P<veko::IURI> getURI() override;
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override;

private:
  // Null outside the entries (before the first step, after the last).
  veko::IFileObject* entry() const;

  veko::P<IAudioCDDisc> disc;
  std::vector<veko::P<CAudioCDDiscTrackFileObject>> tracks;
  int32_t index = -1;
};

} // namespace dyrapp
