#pragma once

#include <cstdint>

#include <wx/string.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace graphics::components {

// One undoable change of a document: executed once through the editor,
// kept in its history, undone and executed again on redo.
class COperation : public veko::CObject {
public:
  explicit COperation(const wxString& description) : description(description) {}

  // True when the action was carried out and is to be recorded.
  virtual bool execute() = 0;
  // Reverts what the last execute did.
  virtual void undo() = 0;
  // 2 new elements, 3 delete, 4 front/back, 5 conversion to circular text.
  virtual int32_t getKind() { return 0; }
  // True makes this operation take the place of last in the history.
  virtual bool mergeWith(COperation* last) {
    (void)last;
    return false;
  }

  wxString getDescription() const { return description; }

private:
  const wxString description;
};

} // namespace graphics::components
