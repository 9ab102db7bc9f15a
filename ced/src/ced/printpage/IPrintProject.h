#pragma once

#include <vector>

#include "ced/print/CPrintoutGenerator.h"

namespace ced {

// What the print page needs of a project: its documents as the layout sees
// them and the print options that travel with it.
class IPrintProject {
public:
  virtual ~IPrintProject() = default;
  virtual std::vector<PrintSource> getPrintSources() = 0;
  virtual bool isPrintCutMarks() = 0;
  virtual void setPrintCutMarks(bool on) = 0;
  virtual void setPrintColoured(bool on) = 0;
  virtual void setModified(bool on) = 0;
};

} // namespace ced
