#pragma once

#include <memory>

#include <wx/richtext/richtextbuffer.h>

#include "graphics/components/operations/COperationElement.h"
#include "graphics/skin/ICreateRichTextBufferFactory.h"

namespace graphics::components {

// Replaces the rich text of its first element, a text element. The text
// it replaced is captured at the first execute and kept for every undo.
class COperationSetRichTextBuffer : public COperationElement {
public:
  static veko::P<COperationSetRichTextBuffer> create(graphics::CGraphicContainer* container,
                                                     const wxString& description);
  COperationSetRichTextBuffer(graphics::CGraphicContainer* container, const wxString& description);
  ~COperationSetRichTextBuffer() override;

  void setFactory(graphics::ICreateRichTextBufferFactory* value) { factory = value; }
  // Keeps the factory's copy of the buffer.
  void setBuffer(const wxRichTextBuffer* buffer);
  // False when no buffer was set.
  bool execute() override;
  void undo() override;

private:
  std::unique_ptr<wxRichTextBuffer> newBuffer;
  std::unique_ptr<wxRichTextBuffer> oldBuffer;
  veko::P<graphics::ICreateRichTextBufferFactory> factory;
};

} // namespace graphics::components
