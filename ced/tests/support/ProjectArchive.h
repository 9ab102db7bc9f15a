// What a saved project archive holds, read as the tests check it.
#pragma once

#include <filesystem>
#include <memory>

#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

namespace cedwalk {

// The project.xml of a project archive; null when it holds none that parses.
inline std::unique_ptr<wxXmlDocument> projectXml(const std::filesystem::path& archive) {
  wxFFileInputStream file(wxString::FromUTF8(archive.string()));
  wxZipInputStream zip(file);
  while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
    if (entry->GetName() != "project.xml") continue;
    auto document = std::make_unique<wxXmlDocument>();
    if (document->Load(zip)) return document;
  }
  return nullptr;
}

} // namespace cedwalk
