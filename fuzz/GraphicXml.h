#pragma once

#include <map>
#include <string>
#include <utility>

#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"

// XML texts of the editors' files, compared as their writers make them.
namespace veko::fuzz {

inline bool parseXml(const std::string& bytes, wxXmlDocument& document) {
  wxMemoryInputStream in(bytes.data(), bytes.size());
  return document.Load(in, "UTF-8") && document.GetRoot();
}

// wx's memory stream grows by each write's few bytes, so that a large
// document costs the square of its size where the sanitizer copies every
// reallocation: a string grows by doubling.
class CTextOutputStream : public wxOutputStream {
public:
  std::string text;

protected:
  size_t OnSysWrite(const void* buffer, size_t size) override {
    text.append(static_cast<const char*>(buffer), size);
    return size;
  }
};

inline std::string textOfXml(wxXmlDocument& document) {
  CTextOutputStream out;
  document.Save(out, 1);
  return std::move(out.text);
}

// Every reading makes new ids, so the "unique" values of a written tree
// are renumbered by first appearance; the pictures of a lossy store are
// encoded afresh at every writing, so only their kind is kept.
inline void normaliseWrittenTree(wxXmlNode* node, std::map<wxString, int>& ids) {
  for (; node; node = node->GetNext()) {
    wxString value;
    if (node->GetAttribute("unique", &value)) {
      auto [entry, added] = ids.emplace(value, static_cast<int>(ids.size()));
      node->DeleteAttribute("unique");
      node->AddAttribute("unique", wxString::Format("%d", entry->second));
    }
    wxString extension;
    if (node->GetAttribute("extension", &extension) && (extension == "jpg" || extension == "jng")) {
      while (wxXmlNode* child = node->GetChildren()) {
        node->RemoveChild(child);
        delete child;
      }
    }
    normaliseWrittenTree(node->GetChildren(), ids);
  }
}

inline std::string normalisedText(wxXmlDocument& document) {
  std::map<wxString, int> ids;
  normaliseWrittenTree(document.GetRoot(), ids);
  return textOfXml(document);
}

} // namespace veko::fuzz
