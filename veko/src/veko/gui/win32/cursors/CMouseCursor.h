#pragma once

#include <gdk/gdk.h>

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/draw/IMouseCursor.h"

namespace veko::gui::win32 {

class IWin32MouseCursor : public virtual IMouseCursor {
public:
  // Still the cursor object's; null for the display's default cursor.
  virtual GdkCursor* getHandle() = 0;
};

// A GdkCursor; an owned one loses the cursor object's reference with it.
class CMouseCursor : public CObject, public virtual IWin32MouseCursor {
public:
  CMouseCursor(GdkCursor* cursor, bool ownsHandle);
  ~CMouseCursor() override;
  CMouseCursor(const CMouseCursor&) = delete;
  CMouseCursor& operator=(const CMouseCursor&) = delete;

  GdkCursor* getHandle() override { return cursor; }

  // The CSS cursor name GDK knows each standard cursor by (arrow, wait,
  // cross, move, the four sizing arrows, size-all, the two splitters, hand).
  // Throws CInvalidArgError outside 0 to 11.
  static const char* getStandardCursorName(int32_t index);

private:
  GdkCursor* cursor;
  bool ownsHandle;
};

} // namespace veko::gui::win32
