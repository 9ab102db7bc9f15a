#pragma once

#include <functional>

#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

namespace ced {

// The value encodings shared by formats.xml and printers.xml.

// Empty or absent keeps out; else the text as it stands.
void readFormatText(const wxXmlNode* node, const wxString& name, wxString& out);
// Absent or empty keeps out; a text that is no whole base-10 number gives 0.
void readFormatInt(const wxXmlNode* node, const wxString& name, int& out);
inline constexpr double MaxLengthMm = 10000;
// The length kept by the formats' setters: within MaxLengthMm either way, so
// that every format saved reads back; a value past it is clamped with a
// warning in the log, one that is no number gives 0.
double boundedLength(double mm);
// A length in millimetres. The locale's decimal separator and "," count as
// a point; absent or empty keeps out, a text that is no whole number gives
// 0. A number that is not finite or beyond MaxLengthMm either way is kept
// as boundedLength keeps it, with a warning that names the attribute, its
// line and, inside readFormatElement, the file and the element: no stored
// format is lost, and what is saved reads back as it was.
void readFormatLength(const wxXmlNode* node, const wxString& name, double& out);
// Reads one element of a file; a refusal is logged as a warning naming the
// file, the element and the cause, and answers false.
bool readFormatElement(const wxString& path, const wxString& what, const wxXmlNode* element,
                       const std::function<void()>& read);
// Absent keeps out; true only for "true" in any letter case.
void readFormatBool(const wxXmlNode* node, const wxString& name, bool& out);
// The attribute's text, empty when absent.
wxString formatAttribute(const wxXmlNode* node, const wxString& name);

// Appended after the attributes already there; an empty text writes nothing.
void writeFormatText(wxXmlNode* node, const wxString& name, const wxString& text);
void writeFormatInt(wxXmlNode* node, const wxString& name, int value);
// "%g" with a point whatever the locale.
void writeFormatNumber(wxXmlNode* node, const wxString& name, double value);
void writeFormatBool(wxXmlNode* node, const wxString& name, bool value);
wxString formatNumberText(double value);

// Parses the file as UTF-8 into a new document; false when it is missing or
// no XML.
bool loadFormatDocument(const wxString& path, wxXmlDocument& document);
// Writes the document with indentation step 1 to a temporary file beside
// path and renames it over path, so a failed save leaves the old file whole.
// Throws wxutil::CWXError "<context>: <cause>" when it cannot be written.
void saveFormatDocument(wxXmlDocument& document, const wxString& path, const wxString& context);

// A length in millimetres counts as zero below this.
inline constexpr double NearlyZeroMm = 0.0001;
bool isNearlyZero(double value);

} // namespace ced
