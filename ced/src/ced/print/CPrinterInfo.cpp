#include "ced/print/CPrinterInfo.h"

#include <wx/xml/xml.h>

#include "ced/format/FormatXml.h"
#include "ced/format/ItemTypes.h"

namespace ced {

veko::P<CPrinterInfo> CPrinterInfo::create() { return veko::P<CPrinterInfo>(new CPrinterInfo(), veko::adoptRef); }

void CPrinterInfo::readXml(const wxXmlNode* element) {
  readFormatText(element, "name", name);
  orientation = orientationFromWord(formatAttribute(element, "orientation"));
  readFormatInt(element, "wx-format", paperId);
  readFormatNumber(element, "correction-y", correctionY);
  readFormatNumber(element, "correction-x", correctionX);
  readFormatBool(element, "show-correction-dialog-before-print", showCorrectionDialog);
}

void CPrinterInfo::writeXml(wxXmlNode* element) const {
  writeFormatText(element, "name", name);
  writeFormatInt(element, "wx-format", paperId);
  element->AddAttribute("orientation", orientationWord(orientation));
  writeFormatNumber(element, "correction-y", correctionY);
  writeFormatNumber(element, "correction-x", correctionX);
  if (showCorrectionDialog) writeFormatBool(element, "show-correction-dialog-before-print", true);
}

} // namespace ced
