#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace veko::win32 {

// Debian's shared-mime-info as the file types read it: the extension globs
// (mime/globs2), aliases, parent types (mime/subclasses), icon names
// (mime/icons, mime/generic-icons) and the English description of each
// type (mime/<media>/<subtype>.xml), from the data folders in order of
// precedence. Types are the canonical names; texts are UTF-8.
class CSharedMimeDatabase {
public:
  explicit CSharedMimeDatabase(const std::vector<std::string>& dataFolders);

  // The type of a lower-case extension with its ".": the highest weight,
  // a glob spelled in lower case before one that only folds to it; empty
  // when no simple "*.ext" glob names it.
  std::string typeOfExtension(const std::string& extension) const;
  // Every extension of a simple glob, lower case, sorted.
  std::vector<std::string> getExtensions() const;
  bool isKnownType(const std::string& type) const;
  std::string canonical(const std::string& type) const;
  // The type and its ancestors, nearest first.
  std::vector<std::string> getLineage(const std::string& type) const;
  bool isA(const std::string& type, const std::string& ancestor) const;
  // The icon name: the type's own, else its generic icon, else
  // "<media>-x-generic".
  std::string getIconName(const std::string& type) const;
  std::string getGenericIconName(const std::string& type) const;
  // Empty when the type has no description.
  std::string getComment(const std::string& type) const;

private:
  struct SGlob {
    size_t folderRank;
    int weight;
    bool lowerCaseGlob;
    size_t order;
    std::string type;
  };

  void readGlobs(const std::string& path, size_t folderRank);
  static void readPairs(const std::string& path, std::multimap<std::string, std::string>& into, bool keepFirst);

  std::vector<std::string> folders;
  std::map<std::string, std::vector<SGlob>> globs;
  // Lower case to the spelling of the globs.
  std::map<std::string, std::string> types;
  std::multimap<std::string, std::string> aliases;
  std::multimap<std::string, std::string> parents;
  std::multimap<std::string, std::string> icons;
  std::multimap<std::string, std::string> genericIcons;
  mutable std::mutex commentLock;
  mutable std::map<std::string, std::string> comments;
};

} // namespace veko::win32
