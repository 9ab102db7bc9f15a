#pragma once

#include <map>
#include <string>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"

// XML texts of the editors' files, compared as their writers make them.
namespace veko::fuzz {

inline bool parseXml(const std::string& bytes, wxXmlDocument& document) {
  wxMemoryInputStream in(bytes.data(), bytes.size());
  return document.Load(in, "UTF-8") && document.GetRoot();
}

inline std::string textOfXml(wxXmlDocument& document) {
  wxMemoryOutputStream out;
  document.Save(out, 1);
  std::string text(static_cast<size_t>(out.GetLength()), '\0');
  out.CopyTo(text.data(), text.size());
  return text;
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
