#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/CVectorList.h"
#include "veko/containers/IArray.h"
#include "veko/win32/IProcessInformation.h"

namespace veko::win32 {

class CProcessInformation : public CObject, public virtual IProcessInformation {
public:
  CProcessInformation(uint32_t processId, uint32_t parentProcessId, const String& name)
      : processId(processId), parentProcessId(parentProcessId), name(name) {}
  uint32_t getProcessId() override { return processId; }
  uint32_t getParentProcessId() override { return parentProcessId; }
  String getName() override { return name; }

private:
  uint32_t processId;
  uint32_t parentProcessId;
  String name;
};

class CProcessInformationNode : public CProcessInformation, public virtual IProcessInformationNode {
public:
  CProcessInformationNode(uint32_t processId, uint32_t parentProcessId, const String& name);
  P<IList<IProcessInformationNode>> getChildren() override;
  void addChild(IProcessInformationNode* child);

private:
  P<CVectorList<IProcessInformationNode>> children;
};

// One entry of a process snapshot.
struct SProcessRecord {
  uint32_t processId = 0;
  uint32_t parentProcessId = 0;
  String name;
};

// The running processes, read from /proc; the name is the executable's
// file name where the system shows it, else the process's command name.
std::vector<SProcessRecord> takeProcessSnapshot();

// Every process of a snapshot, as IProcessInformation.
P<IArray> makeProcessList(const std::vector<SProcessRecord>& snapshot);
// The processes whose id is 0 or whose parent is not in the snapshot.
P<IArray> makeRootProcessList(const std::vector<SProcessRecord>& snapshot);
// The roots of the tree, every node's children in ascending order of id;
// an id seen twice keeps the later entry. A cycle of parents (ids reused
// by the system) is broken at its lowest id, which becomes a root.
P<IList<IProcessInformationNode>> makeProcessTree(const std::vector<SProcessRecord>& snapshot);

} // namespace veko::win32
