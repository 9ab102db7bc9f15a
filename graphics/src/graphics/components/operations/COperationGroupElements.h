#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Puts all elements into one new group, numbered one above every group
// already used in the container.
class COperationGroupElements : public COperationElement {
public:
  static veko::P<COperationGroupElements> create(graphics::CGraphicContainer* container,
                                                 const wxString& description);
  using COperationElement::COperationElement;

  bool execute() override;
  void undo() override;
  // The number the last execute gave the group; 0 before.
  int32_t getGroupNumber() const { return groupNumber; }

private:
  std::vector<std::vector<int32_t>> savedGroups;
  int32_t groupNumber = 0;
};

// Takes every element out of the listed groups.
class COperationUngroupElements : public COperationElement {
public:
  static veko::P<COperationUngroupElements> create(graphics::CGraphicContainer* container,
                                                   const wxString& description);
  using COperationElement::COperationElement;

  void addGroupId(int32_t group) { groupIds.push_back(group); }
  bool execute() override;
  void undo() override;

private:
  std::vector<std::vector<int32_t>> savedGroups;
  std::vector<int32_t> groupIds;
};

} // namespace graphics::components
