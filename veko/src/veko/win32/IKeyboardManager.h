#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// Platform-neutral key codes: a printable key has its character's code
// (digits "0"-"9", lower-case letters, Backspace 8, Tab 9, Escape 27, Space
// 32); every other key a negative code; 0 is no key.
class IKeyboardManager : public virtual IBase {
public:
  // Whether the key is down for the message the calling thread handles.
  virtual bool isKeyDown(int32_t key) = 0;
  virtual bool isAvailable() = 0;
  // Whether the key is down at this moment.
  virtual bool isKeyDownAsync(int32_t key) = 0;
  // "" for 0, the table's name, else the null text for a negative code and
  // the one-character text of a positive one.
  virtual String getKeyName(int32_t key) = 0;
  // Names match without regard to case; a one-character text gives its
  // character's code as written; 0 otherwise.
  virtual int32_t getKeyCode(const String& name) = 0;
};

P<IKeyboardManager> getKeyboardManager();

} // namespace veko
