/*
 * Chooses a tag class by file extension and returns the tag opened. Both public lookups go through
 * extensionOf, which removes the temporary suffix, and then compare without regard to case.
 * createFileTag searches CreateTable, while supportsUri has its own list, so a new format normally
 * needs an entry in both.
 */
#include "filetag/CFileTagFactory.h"

#include "filetag/CEmptyFileTag.h"
#include "filetag/apetag/CAPETag.h"
#include "filetag/flactag/CFLACTag.h"
#include "filetag/id3tag/CID3Tag.h"
#include "filetag/mp4tag/CMP4Tag.h"
#include "filetag/oggtag/COGGTag.h"
#include "filetag/opustag/COPUSTag.h"
#include "filetag/rifftag/CRIFFTag.h"
#include "filetag/wmatag/CWMATag.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/uri/IURI.h"

namespace filetag {

using veko::P;
using veko::String;

namespace {

// Gives each tag class a function of the same signature, so the table can hold plain pointers.
template <class T>
P<IFileTag> make(const veko::IURI& uri) {
  return P<IFileTag>(new T(uri), veko::adoptRef);
}

struct SFormat {
  const char* extension;
  P<IFileTag> (*create)(const veko::IURI&);
};

constexpr SFormat CreateTable[] = {
    {".mp3", &make<id3tag::CID3Tag>},   {".wav", &make<rifftag::CRIFFTag>}, {".flac", &make<flactag::CFLACTag>},
    {".ogg", &make<oggtag::COGGTag>},   {".opus", &make<opustag::COPUSTag>}, {".wma", &make<wmatag::CWMATag>},
    {".asf", &make<wmatag::CWMATag>},   {".mp4", &make<mp4tag::CMP4Tag>},   {".m4a", &make<mp4tag::CMP4Tag>},
    {".aac", &make<mp4tag::CMP4Tag>},   {".ape", &make<apetag::CAPETag>},
};

constexpr const char* SupportedExtensions[] = {".mp3", ".wav", ".flac", ".ogg", ".opus",
                                               ".wma", ".asf", ".mp4", ".aac",  ".m4a"};

P<CFileTagFactory>& makeFactory(P<CFileTagFactory>& out) {
  out = veko::makeP<CFileTagFactory>();
  return out;
}

} // namespace

P<CFileTagFactory> getFileTagFactory() {
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CFileTagFactory>(&key, &makeFactory);
}

String CFileTagFactory::extensionOf(const veko::IURI& uri) const {
  String extension = uri.getExtension();
  // This check has to come first, because the code below dereferences the string.
  if (extension.isNull()) return String::emptyUTF8();
  // With the suffix "kvtemp", ".mp3kvtemp" is cut from 10 characters to 4, leaving ".mp3".
  if (!temporarySuffix.isEmpty() && extension->endsWithIgnoreCase(*temporarySuffix.get()))
    extension = extension.substring(0, extension.getLength() - temporarySuffix.getLength());
  return extension;
}

P<IFileTag> CFileTagFactory::createFileTag(const veko::IURI& uri) {
  String extension = extensionOf(uri);
  P<IFileTag> tag;
  for (const SFormat& format : CreateTable) {
    if (extension->equalsIgnoreCase(format.extension)) {
      tag = format.create(uri);
      break;
    }
  }
  // No format matched, so the setting decides between null and an empty tag.
  if (!tag) {
    if (!allowEmptyTag) return nullptr;
    tag = veko::makeP<CEmptyFileTag>();
  }
  // A tag that is already open after construction is not opened a second time.
  if (!tag->isOpen()) tag->open();
  return tag;
}

bool CFileTagFactory::supportsUri(const veko::IURI& uri) {
  String extension = extensionOf(uri);
  for (const char* supported : SupportedExtensions) {
    if (extension->equalsIgnoreCase(supported)) return true;
  }
  return false;
}

} // namespace filetag
