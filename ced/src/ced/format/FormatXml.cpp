#include "ced/format/FormatXml.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/files/AtomicFile.h"
#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace ced {
namespace {

// The element of a file being read, for the warnings about its lengths.
thread_local const wxString* readingWhat = nullptr;

// The number the text holds, or none. wx answers no number for one beyond
// a double's range too: such a text is read in a wider type, and one past
// even that counts as infinite, or as 0 with a negative exponent.
std::optional<double> numberOf(const wxString& text) {
  double number = 0;
  if (text.ToCDouble(&number)) return number;
  const wxScopedCharBuffer ascii = text.utf8_str();
  const char* first = ascii.data();
  while (*first == ' ' || *first == '\t' || *first == '+') ++first;
  const char* last = ascii.data() + ascii.length();
  long double wide = 0;
  const auto [end, error] = std::from_chars(first, last, wide);
  if (end != last || error == std::errc::invalid_argument) return std::nullopt;
  if (error == std::errc()) return static_cast<double>(wide);
  const std::string_view digits(first, size_t(last - first));
  const size_t exponent = digits.find_first_of("eE");
  if (exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-') return 0.0;
  return *first == '-' ? -HUGE_VAL : HUGE_VAL;
}

// A length past the bound, or no number, as it is kept; the warning names it.
double keptWithinBound(double mm, const wxString& what) {
  const double kept = std::isnan(mm) ? 0 : std::copysign(MaxLengthMm, mm);
  veko::getLogManager()->warning(veko::String::fromLatin1("ced"),
                                 wxutil::fromWxString(what + " lies beyond the formats' bound of " +
                                                      formatNumberText(MaxLengthMm) + " mm and is kept as " +
                                                      formatNumberText(kept) + " mm"));
  return kept;
}

// The runtime locale's decimal separator and any comma become a point.
wxString withPoint(wxString text) {
  const char* separator = std::localeconv()->decimal_point;
  if (separator && *separator && std::strcmp(separator, ".") != 0) text.Replace(wxString(separator), wxS("."));
  if (text.find(',') != wxString::npos) text.Replace(wxS(","), wxS("."));
  return text;
}

} // namespace

bool isNearlyZero(double value) { return std::fabs(value) < NearlyZeroMm; }

wxString formatAttribute(const wxXmlNode* node, const wxString& name) {
  wxString value;
  if (node) node->GetAttribute(name, &value);
  return value;
}

void readFormatText(const wxXmlNode* node, const wxString& name, wxString& out) {
  wxString value;
  if (node && node->GetAttribute(name, &value) && !value.empty()) out = value;
}

void readFormatInt(const wxXmlNode* node, const wxString& name, int& out) {
  wxString value;
  if (!node || !node->GetAttribute(name, &value) || value.empty()) return;
  long number = 0;
  out = value.ToLong(&number, 10) ? static_cast<int>(number) : 0;
}

void readFormatLength(const wxXmlNode* node, const wxString& name, double& out) {
  wxString value;
  if (!node || !node->GetAttribute(name, &value) || value.empty()) return;
  const std::optional<double> number = numberOf(withPoint(value));
  if (!number) {
    out = 0;
    return;
  }
  if (std::isfinite(*number) && std::fabs(*number) <= MaxLengthMm) {
    out = *number;
    return;
  }
  // An earlier build wrote such lengths: the format stays, the length is
  // kept as its setter keeps it.
  wxString what;
  if (readingWhat) what << *readingWhat << ": ";
  what << name << "=\"" << value << "\" on line " << node->GetLineNumber();
  out = keptWithinBound(*number, what);
}

double boundedLength(double mm) {
  if (std::isfinite(mm) && std::fabs(mm) <= MaxLengthMm) return mm;
  return keptWithinBound(mm, "a length of " + formatNumberText(mm) + " mm");
}

bool readFormatElement(const wxString& path, const wxString& what, const wxXmlNode* element,
                       const std::function<void()>& read) {
  wxString id = formatAttribute(element, wxS("id"));
  if (id.empty()) id = formatAttribute(element, wxS("name"));
  wxString where = path + ": the " + what;
  if (!id.empty()) where << " \"" << id << "\"";
  // Whatever leaves the read, `where` goes with it.
  struct SReading {
    const wxString* outer;
    explicit SReading(const wxString* now) : outer(std::exchange(readingWhat, now)) {}
    ~SReading() { readingWhat = outer; }
    SReading(const SReading&) = delete;
    SReading& operator=(const SReading&) = delete;
  } reading(&where);
  try {
    read();
    return true;
  } catch (const wxutil::CWXError& e) {
    wxString text = where;
    text << " on line " << element->GetLineNumber() << " is skipped: " << e.getWxMessage();
    veko::getLogManager()->warning(veko::String::fromLatin1("ced"), wxutil::fromWxString(text));
    return false;
  }
}

void readFormatBool(const wxXmlNode* node, const wxString& name, bool& out) {
  wxString value;
  if (node && node->GetAttribute(name, &value)) out = value.IsSameAs(wxS("true"), false);
}

void writeFormatText(wxXmlNode* node, const wxString& name, const wxString& text) {
  if (!text.empty()) node->AddAttribute(name, text);
}

void writeFormatInt(wxXmlNode* node, const wxString& name, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  node->AddAttribute(name, wxString::FromAscii(text));
}

wxString formatNumberText(double value) {
  // Formatted in a plain buffer: wx's own printf is several times slower.
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  const char* separator = std::localeconv()->decimal_point;
  const char decimal = separator && separator[0] && !separator[1] ? separator[0] : '.';
  for (char* c = text; *c; ++c)
    if (*c == decimal || *c == ',') *c = '.';
  return wxString::FromAscii(text);
}

void writeFormatNumber(wxXmlNode* node, const wxString& name, double value) {
  node->AddAttribute(name, formatNumberText(value));
}

void writeFormatBool(wxXmlNode* node, const wxString& name, bool value) {
  node->AddAttribute(name, value ? wxS("true") : wxS("false"));
}

bool loadFormatDocument(const wxString& path, wxXmlDocument& document) {
  if (!wxFileName::FileExists(path)) return false;
  // wx reports a parse failure through its log; the caller skips the file.
  wxLogNull quiet;
  return document.Load(path, "UTF-8") && document.GetRoot();
}

void saveFormatDocument(wxXmlDocument& document, const wxString& path, const wxString& context) {
  wxMemoryOutputStream bytes;
  if (!document.Save(bytes, 1)) throw wxutil::CWXError(context + ": the document could not be written");
  // Written straight from the stream's own buffer: a copy of a large
  // document costs as much as the write.
  const wxStreamBuffer* buffer = bytes.GetOutputStreamBuffer();
  const auto* data = static_cast<const char*>(buffer->GetBufferStart());
  const auto size = static_cast<size_t>(bytes.GetLength());
  try {
    veko::writeFileAtomically(wxutil::fromWxString(path), data, size);
  } catch (const veko::CException& e) {
    throw wxutil::CWXError(context + ": " + wxutil::toWxString(e.getMessage()));
  }
}

} // namespace ced
