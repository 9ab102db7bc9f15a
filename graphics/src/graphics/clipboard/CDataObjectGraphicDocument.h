#pragma once

#include <wx/dataobj.h>

namespace graphics {

class CGraphicContainer;

// The private clipboard format: one ZIP archive in memory holding the
// document's resources (lossless) and then "graphic-document.xml".
class CDataObjectGraphicDocument : public wxCustomDataObject {
public:
  CDataObjectGraphicDocument();

  static const wxDataFormat& getFormat();
  static const char* const FormatName;
  static const char* const DocumentEntry;

  void writeData(CGraphicContainer* container);
  // False when the archive has no document entry or its XML does not
  // load; the container is then left alone.
  bool readData(CGraphicContainer* container);
};

} // namespace graphics
