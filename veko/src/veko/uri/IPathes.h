#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IURI;
class String;

// The one place where URIs and native paths meet, with the few path
// services that need the operating system. Native paths here are POSIX
// paths ("file:///data/a%20b" is "/data/a b"); the Windows forms found in
// playlists written elsewhere are converted by win32::CPathes's
// windowsUriToNativePath and windowsNativePathToURI.
class IPathes : public virtual IBase {
public:
  // The native path of a "file" URI or a URI without scheme; for another
  // scheme the URI's own text when `otherSchemesAsText` is set, else the
  // empty text. The empty URI gives the empty text.
  virtual String uriToNativePath(const IURI& uri, bool otherSchemesAsText) = 0;
  // A "file" URI for an absolute path, a URI without scheme otherwise.
  virtual P<IURI> nativePathToURI(const String& path) = 0;
  virtual bool isRelativePath(const String& path) = 0;
  virtual String getPathSeparator() = 0;
  // True for an existing entry that is not a folder.
  virtual bool exists(const IURI& uri) = 0;
  // False when the name holds a character of "*/:<>?\| or the double
  // quote; each one found is appended to `offending`, ", " between them.
  virtual bool isValidFileName(const String& name, String& offending) = 0;
  // Same absolute scheme, and the URI's raw path equals the location's or,
  // for a folder location, starts with it (both without regard to case).
  virtual bool isSameOrInside(const IURI& uri, const IURI& location) = 0;
  // "%NAME%" replaced by the variable's value where it is set.
  virtual String expandEnvironmentStrings(const String& text) = 0;
  // A leading folder that a variable names replaced by "%NAME%".
  virtual String unexpandEnvironmentStrings(const String& path) = 0;
};

// The process-wide path service.
P<IPathes> getPathes();

// The native path of a "file" URI or a URI without scheme; the empty text
// for any other scheme.
String uriToPath(const IURI& uri);

} // namespace veko
