#pragma once

#include <wx/richtext/richtextbuffer.h>

#include "veko/base/IBase.h"

namespace graphics {

// Where every rich-text buffer of the model comes from, so that each starts
// from the editor's basic style.
class ICreateRichTextBufferFactory : public virtual veko::IBase {
public:
  // A new buffer owned by the caller; a copy of source when one is given.
  virtual wxRichTextBuffer* createRichTextBuffer(const wxRichTextBuffer* source) = 0;
  virtual wxRichTextAttr getDefaultTextStyle() = 0;
  virtual bool hasOwnStyle() { return false; }
  virtual void setOwnStyle(const wxRichTextAttr&) {}
};

} // namespace graphics
