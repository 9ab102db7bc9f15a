#pragma once

#include "ced/document/CProject.h"
#include "ced/printpage/IPrintProject.h"
#include "veko/base/P.h"

namespace ced {

// A project as the print page sees it: every target document with its
// paper format and its items as printable designs.
class CProjectPrintSource : public IPrintProject {
public:
  explicit CProjectPrintSource(CProject* project) : project(project) {}

  std::vector<PrintSource> getPrintSources() override;
  bool isPrintCutMarks() override { return project->isPrintCutMarks(); }
  void setPrintCutMarks(bool on) override { project->setPrintCutMarks(on); }
  void setPrintColoured(bool on) override { project->setPrintColoured(on); }
  void setModified(bool on) override { project->setModified(on); }

private:
  veko::P<CProject> project;
};

} // namespace ced
