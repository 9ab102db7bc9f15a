#pragma once

#include <wx/xrc/xmlres.h>

namespace graphics::components {

// Creates the windows of class W that XRC resources declare by W's class
// name: the given instance or a new one, Create with the resource's parent,
// id, "pos" and "size" (no style: the window makes its own), then the
// common window settings.
template <class W>
class TViewXmlHandler : public wxXmlResourceHandler {
public:
  explicit TViewXmlHandler(const char* className) : className(className) { AddWindowStyles(); }
  bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, className); }
  wxObject* DoCreateResource() override {
    auto* window = dynamic_cast<W*>(m_instance);
    if (!window) window = new W();
    window->Create(m_parentAsWindow, GetID(), GetPosition("pos"), GetSize("size"));
    SetupWindow(window);
    return window;
  }

private:
  const char* className;
};

} // namespace graphics::components
