#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/uri/MimeExtensionTable.h"
#include "veko/win32/filetypes/IShellAssociations.h"

namespace veko::win32 {

class CSharedMimeDatabase;

// The Linux answers to the file-type questions of the registry and the
// shell. The registered extensions are those of the system's MIME table
// and of shared-mime-info's globs; an extension's type is the MIME
// table's, else shared-mime-info's. Descriptions and icon names come from
// shared-mime-info, icons from the theme (or the system image list), the
// opening program from the freedesktop default applications, perceived
// types from the MIME type (its media, its text ancestry, its generic icon).
// The data folders are read on first use.
class CMimeAssociations : public CObject, public virtual IShellAssociations {
public:
  // The freedesktop data folders of the environment.
  CMimeAssociations();
  explicit CMimeAssociations(std::vector<std::string> dataFolders);
  ~CMimeAssociations() override;

  std::vector<String> getClassNames() override;
  bool getFileInfo(const String& name, bool folder, SShellFileInfo& info) override;
  bool hasPerceivedTypes() override { return true; }
  bool getPerceivedType(const String& extension, int32_t& perceivedType) override;
  bool queryString(AssocString what, uint32_t flags, const String& extension, String& result) override;

  // The MIME type of an extension (with its "."), empty when none knows it.
  std::string getMimeType(const String& extension);

private:
  CSharedMimeDatabase& database();
  std::string describe(const std::string& type, const String& extension);

  std::vector<std::string> folders;
  MimeExtensionTable table;
  std::once_flag loaded;
  std::unique_ptr<CSharedMimeDatabase> mime;
};

} // namespace veko::win32
