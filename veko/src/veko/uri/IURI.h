#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class String;
class IEnum;

// The name of every file, stream, registry key, web resource and disc item.
// Components exist raw (as written) and decoded; absent differs from empty.
// toString gives the URI text.
class IURI : public virtual IBase {
public:
  virtual bool isEmpty() const = 0;
  virtual bool isRelative() const = 0;
  virtual bool isHierarchical() const = 0;
  virtual bool isFolder() const = 0;
  virtual bool hasScheme() const = 0;
  virtual bool isScheme(const String& scheme) const = 0;
  virtual String getScheme() const = 0;
  virtual String getSchemeSpecificPart() const = 0;
  virtual String getRawSchemeSpecificPart() const = 0;
  virtual bool hasAuthority() const = 0;
  virtual String getAuthority() const = 0;
  virtual String getRawAuthority() const = 0;
  virtual bool hasUserInfo() const = 0;
  virtual String getUserInfo() const = 0;
  virtual String getRawUserInfo() const = 0;
  virtual bool hasHost() const = 0;
  virtual String getHost() const = 0;
  virtual bool hasPort() const = 0;
  virtual String getPortText() const = 0;
  virtual int32_t getPort() const = 0;
  virtual bool hasPath() const = 0;
  virtual String getPath() const = 0;
  virtual String getRawPath() const = 0;
  virtual bool hasFileName() const = 0;
  virtual String getFileName() const = 0;
  virtual String getRawFileName() const = 0;
  virtual bool hasName() const = 0;
  virtual String getName() const = 0;
  virtual String getRawName() const = 0;
  virtual bool isExtension(const String& ext) const = 0;
  virtual bool hasExtension() const = 0;
  virtual String getExtension() const = 0;
  virtual String getRawExtension() const = 0;
  virtual bool hasParentPath() const = 0;
  virtual String getParentPath() const = 0;
  virtual String getRawParentPath() const = 0;
  virtual P<IURI> getParent() const = 0;
  virtual P<IURI> getFolder() const = 0;
  virtual bool hasQuery() const = 0;
  virtual String getQuery() const = 0;
  virtual String getRawQuery() const = 0;
  virtual P<IEnum> getQueryParameterNames() const = 0;
  virtual String getQueryParameter(const String& name) const = 0;
  virtual bool hasFragment() const = 0;
  virtual String getFragment() const = 0;
  virtual String getRawFragment() const = 0;
  virtual bool isRoot() const = 0;
  virtual bool isInRoot() const = 0;
  virtual void resolve(const IURI& base) = 0;
  virtual void relativize(const IURI& base) = 0;
  virtual P<IURI> clone() const = 0;
  virtual String toASCIIString() const = 0;
  virtual String toUTF8String() const = 0;
  virtual bool equals(const IURI* other) const = 0;
  virtual bool equals(const IURI& other) const = 0;
  bool operator==(const IURI& other) const { return equals(other); }
};

// The text of a URI for people (the %FILE% of error messages), through the
// path service: the native path of a "file" URI (or of a URI without
// scheme); for another scheme its own text when `otherSchemes` is true,
// else the empty text.
String getURIDisplayText(const IURI& uri, bool otherSchemes);

} // namespace veko
