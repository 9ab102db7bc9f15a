#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"

namespace veko::win32 {

// The path service. Linux stand-in: native paths are POSIX paths, so the
// service's conversions speak them. The Windows rules (drive letters,
// "\\server\share", the "\\?\" long-path forms and the MAX_PATH error) stay
// as pure functions for paths that playlists and cue sheets written on
// Windows contain. Holds no state: any number of threads may share one.
class CPathes : public CObject, public virtual IPathes {
public:
  // A converted Windows path at least this long gets the long-path prefix.
  static constexpr int32_t LongPathThreshold = 240;
  static const char16_t* const LongPathPrefix;
  static const char16_t* const LongUNCPrefix;
  // The characters that no file name may hold.
  static const char16_t* const InvalidFileNameChars;
  // The result limit of expansion and un-expansion.
  static constexpr int32_t EnvironmentBufferSize = 32000;

  String uriToNativePath(const IURI& uri, bool otherSchemesAsText) override;
  P<IURI> nativePathToURI(const String& path) override;
  bool isRelativePath(const String& path) override;
  String getPathSeparator() override;
  bool exists(const IURI& uri) override;
  bool isValidFileName(const String& name, String& offending) override;
  bool isSameOrInside(const IURI& uri, const IURI& location) override;
  String expandEnvironmentStrings(const String& text) override;
  String unexpandEnvironmentStrings(const String& path) override;

  // The Windows path of a "file" URI: C:\dir\file for file:///C:/dir/file,
  // \\server\share\dir for file://server/share/dir. A result of 240 UTF-16
  // units or more gets "\\?\" (drive path) or "\\?\UNC\" (host path) where
  // `longPathsAllowed`; otherwise, and always for a relative path, it throws
  // CError "Error: Windows path is longer than MAX_PATH ...".
  static String windowsUriToNativePath(const IURI& uri, bool otherSchemesAsText, bool longPathsAllowed = true);
  // The URI of a Windows path; the long forms map to the ordinary ones.
  static P<IURI> windowsNativePathToURI(const String& path);
};

} // namespace veko::win32
