#pragma once

#include <string>

#include "graphics/components/scan/IImageScanner.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxWindow;

namespace graphics::components {

// Creates a scanner for a window. Having no scanner is no error: callers
// get null and offer no scanning.
class CScanManager : public veko::CObject {
public:
  static veko::P<CScanManager> getInstance();

  // Null when SANE does not start or finds no device.
  veko::P<IImageScanner> createScanner(wxWindow* window);

  // The device the user chose, kept for the scanners made later.
  void setSourceName(const std::string& name) { sourceName = name; }
  const std::string& getSourceName() const { return sourceName; }

private:
  std::string sourceName;
};

} // namespace graphics::components
