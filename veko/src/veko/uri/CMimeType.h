#pragma once

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// One MIME type as its two halves. Anything after the subtype (parameters
// after ";") stays in the subtype. Not changed after construction.
class CMimeType : public CObject {
public:
  CMimeType();
  CMimeType(const CMimeType& other);
  CMimeType(const String& type, const String& subtype);
  // "type/subtype", or an extension such as ".jpg" looked up in the built-in
  // table. Throws CException "Incomplete Mimetype: " + text when the text
  // does not split into exactly two halves at "/".
  explicit CMimeType(const String& text);

  String getType() const { return type; }
  String getSubType() const { return subtype; }
  bool isEmpty() const;
  // type + "/" + subtype.
  String toString() override;

private:
  String type;
  String subtype;
};

} // namespace veko
