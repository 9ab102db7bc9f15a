#pragma once

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "graphics/CMatrix.h"
#include "graphics/paint/CPaintContext.h"

namespace controlstest {

inline graphics::CPaintContext contextWithMatrix(const graphics::CMatrix& matrix, wxDC* dc = nullptr) {
  graphics::CPaintContext context(dc, nullptr);
  context.matrix = matrix;
  return context;
}

inline wxColour pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// $BRINDLEX_SCREENSHOTS/<name>.png
inline ::testing::AssertionResult saveScreenshot(const wxImage& image, const wxString& name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  if (!folder) return ::testing::AssertionFailure() << "BRINDLEX_SCREENSHOTS is not set";
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  if (!image.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG))
    return ::testing::AssertionFailure() << "could not save " << name;
  return ::testing::AssertionSuccess();
}

} // namespace controlstest
