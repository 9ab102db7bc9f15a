#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IConstEnum;
class String;

// Data that travels between windows and programs (drag and drop, the
// clipboard): one content type offered in one or more named formats, each
// yielding a value. The operation order is fixed.
class IMultiFormatData : public virtual IBase {
public:
  virtual String getContentType() = 0;
  virtual bool hasFormat(const String& format) = 0;
  // The format names (Strings).
  virtual P<IConstEnum> getFormats() = 0;
  // Null when the format is not offered.
  virtual P<IBase> getData(const String& format) = 0;
  virtual P<IBase> fetchData(const String& format) = 0;
};

// The well-known content types and formats: "uri" offers "string" (one URI
// text); "multipleURIs" offers "stringEnum" (an IConstEnum of URI texts)
// and, from a drop of exactly one, "string".
namespace multiformat {
inline constexpr const char16_t* ContentTypeURI = u"uri";
inline constexpr const char16_t* ContentTypeMultipleURIs = u"multipleURIs";
inline constexpr const char16_t* FormatString = u"string";
inline constexpr const char16_t* FormatStringEnum = u"stringEnum";
} // namespace multiformat

} // namespace veko
