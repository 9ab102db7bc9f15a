#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationEditor.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/model/CGraphicElement.h"
#include "veko/base/Cast.h"

namespace graphics::components {

// An operation on an ordered list of elements of one container.
class COperationElement : public COperationEditor {
public:
  // container may be null for operations that do not need it.
  COperationElement(graphics::CGraphicContainer* container, const wxString& description)
      : COperationEditor(description), container(container) {}

  // True makes the editor clear its selection after executing.
  virtual bool clearsSelection() { return false; }

  void addElement(graphics::CGraphicElement* element) { elements.emplace_back(element); }
  veko::P<graphics::CGraphicElement> getElement(int32_t index) const {
    return elements.at(static_cast<size_t>(index));
  }
  int32_t getElementCount() const { return static_cast<int32_t>(elements.size()); }
  veko::P<graphics::CGraphicContainer> getContainer() const { return container; }

protected:
  // Casts every element before the caller changes the first, so a wrong
  // kind (CCastError) leaves the document untouched.
  template <class T>
  std::vector<T*> castElements() const {
    std::vector<T*> result;
    result.reserve(elements.size());
    for (const auto& element : elements) result.push_back(veko::checkedCastTo<T>(element.get()));
    return result;
  }

  std::vector<veko::P<graphics::CGraphicElement>> elements;
  veko::P<graphics::CGraphicContainer> container;
};

} // namespace graphics::components
