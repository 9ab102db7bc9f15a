#pragma once

#include <array>

#include <wx/string.h>

#include "ced/content/CContent.h"
#include "ced/document/CDocument.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxConfigBase;
class wxXmlNode;

namespace ced {

// The user's whole work on one disc: the content, the six target documents
// and the print options; stored as a ".cedprj" ZIP archive holding
// "project.xml" and the resources.
class CProject : public veko::CObject {
public:
  static constexpr int DocumentCount = 6;

  CProject();

  void reset();
  // False when the file is missing, no archive, without "project.xml", its
  // XML does not parse or it cannot be read; the project is then unchanged
  // (it is read into a fresh project that is swapped in on success). An
  // archive with an entry whose claim the catalogue refuses fails whole.
  bool load(const wxString& fileName);
  // Why the last load failed, for the user; empty after a good one.
  const wxString& getLoadProblem() const { return loadProblem; }
  void readXml(wxXmlNode* root, graphics::IResourceInputStore* store);
  void writeXml(wxXmlNode* root, graphics::IResourceOutputStore* store);
  // Each written beside the target and renamed over it; wxutil::CWXError
  // when it cannot be written (the old file stays whole).
  void save(const wxString& fileName, bool rememberPath);
  void saveAsXml(const wxString& fileName);
  void saveAsTemplate(const wxString& fileName);
  void newFromCoverFile(const wxString& fileName);

  void readDefaults(wxConfigBase* config);
  void writeDefaults(wxConfigBase* config);

  veko::P<CDocument> getDocument(int targetType) const;
  veko::P<CContent> getContent() const { return content; }
  void applyContent();
  void updateContentTables();

  const wxString& getPath() const { return path; }
  bool isModified() const { return modified; }
  void setModified(bool on) { modified = on; }
  bool isTargetsChanged() const { return targetsChanged; }
  void setTargetsChanged(bool on) { targetsChanged = on; }
  bool isPrintCutMarks() const { return printCutMarks; }
  void setPrintCutMarks(bool on) { printCutMarks = on; }
  bool isPrintColoured() const { return printColoured; }
  void setPrintColoured(bool on) { printColoured = on; }

private:
  wxString loadProblem;
  // Takes over the other project's state; the documents and the content
  // stay the same objects.
  void takeStateOf(CProject& other);

  bool modified = false;
  bool targetsChanged = false;
  bool printCutMarks = false;
  bool printColoured = true;
  wxString path;
  std::array<veko::P<CDocument>, DocumentCount> documents;
  veko::P<CContent> content;
};

veko::P<CProject> createProject();

} // namespace ced
