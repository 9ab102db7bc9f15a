/*
 * Presents a remote account as a read-only file system by turning the service's metadata JSON into
 * entry objects. A folder listing is fetched in one request; each of its entries is built from its
 * own record and that record is put into the portal's cache, so that a later lookup by URI can
 * rebuild the entry without asking the service. Requests go through the shared portal object,
 * which signs them. Paths keep the "/dropbox/" prefix from URI to request, so the two map onto
 * each other by plain concatenation.
 */
#include "portal/dropbox/CFileSystem.h"

#include "portal/Literal.h"
#include "portal/dropbox/Sizes.h"
#include "portal/fs/Answers.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/text/IStringLocalizer.h"
#include "veko/time/CDateTimeParserRFC2822.h"
#include "veko/uri/CURI.h"
#include "veko/values/CThumbnail.h"

namespace portal::dropbox {

namespace {

using veko::P;
using veko::String;

// RootPath is the path part of RootText; the two must change together, because lookups compare a
// URI's path with the one and the root entry carries the other.
const char* const RootText = "dropbox:/dropbox/";
const char* const RootPath = "/dropbox/";
constexpr uint32_t MarkColour = 0x007EE5;

// For a lookup of one entry: the service then leaves out a folder's contents, which such a lookup
// does not read.
P<veko::IArray> listOnly() {
  P<veko::IArray> parameters = veko::CArray::create(1);
  parameters->add(lit("list=false").ptr().get());
  return parameters;
}

// The service's preview sizes, smallest first.
const struct {
  // Sent to the service as the "size" parameter, so the text must stay one that the service knows.
  const char* name;
  int32_t width, height;
} Previews[] = {{"small", 32, 32}, {"s", 64, 64}, {"m", 128, 128}, {"l", 640, 480}, {"xl", 1024, 768}};

} // namespace

int64_t parseModifiedText(const String& text) {
  if (text.isEmpty()) return 0;
  // A bad date is caught here rather than in the CFileObject constructor, where it would skip the
  // attributes and previews that follow.
  try {
    return veko::CDateTimeParserRFC2822().parse(text).toTime();
  } catch (const veko::CException&) {
    return 0;
  }
}

CFileSystem::CFileSystem(CDropBox* portal)
    : CRemoteFileSystemBase("dropbox", lit(RootText), MarkColour), portal(portal) {}

// An exception from performGet leaves connected as it was, since the flag is assigned after the
// request.
int32_t CFileSystem::connect(int32_t ownerWindow) {
  if (!portal->login(ownerWindow)) return 2;
  P<veko::IVariant> account = portal->performGet(lit("account/info"), nullptr, false);
  connected = !isNullAnswer(account.get());
  return 0;
}

P<veko::IFileObjectCursor> CFileSystem::getFolderCursor(const veko::IURI& folder, const String&) {
  String path = folder.getPath();
  if (!path.startsWith(lit(RootPath))) return nullptr;
  // The path already begins with "/", so "/dropbox/Docs/" is requested as
  // "metadata/dropbox/Docs/".
  P<veko::IVariant> listing = portal->performGet(lit("metadata") + path, nullptr, false);
  if (isNullAnswer(listing.get())) return nullptr;
  return veko::makeP<CFileObjectCursor>(portal.get(), folder, listing.get());
}

P<veko::IFileObject> CFileSystem::getFileObject(const veko::IURI& uri) {
  String path = uri.getPath();
  if (path == RootPath) return veko::makeP<CRootFileObject>();
  // RootPath has 9 characters, so "/dropbox" with its 8 gives null without a request.
  if (path.getLength() < static_cast<int32_t>(std::char_traits<char>::length(RootPath))) return nullptr;
  CEntryCache::SCached cached;
  // A hit holds the raw record and the folder it was listed in, the same two inputs the cursor
  // used, so the rebuilt entry matches the listed one.
  if (portal->getEntryCache().find(uri, cached)) {
    return veko::makeP<CFileObject>(portal.get(), *cached.folder, cached.record.get());
  }
  P<veko::IVariant> metadata = portal->performGet(lit("metadata") + path, listOnly().get(), false);
  P<veko::IURI> parent = uri.getParent();
  return veko::makeP<CFileObject>(portal.get(), *parent, metadata.get());
}

P<veko::IStreamFactory> CFileSystem::getStreamFactory(const veko::IURI&) {
  return veko::makeP<CStreamFactory>(portal.get());
}

CRootFileObject::CRootFileObject() {
  entry.kind = KindFolder;
  entry.folder = true;
  entry.name = veko::getStringLocalizer()->localize(lit("portal.dropbox.root"), lit("Root folder"));
  entry.size = -1;
  entry.attributes = AttributeReadOnly;
  entry.uri = veko::CURI::create(lit(RootText));
  entry.typeText = lit("");
}

// The entry's URI is the last segment of the record's "path" resolved against base: with base
// dropbox:/dropbox/Docs/ and path "/Docs/a.txt" it becomes dropbox:/dropbox/Docs/a.txt. A folder
// gets a closing "/", which later lets its own children resolve beneath it.
CFileObject::CFileObject(CDropBox* portal, const veko::IURI& base, veko::IVariant* metadata)
    : portal(portal), previews(veko::CArray::create(10)) {
  veko::CVariantMap& object = requireObject(metadata);
  entry.file = !object.getBoolean(lit("is_dir"), false);
  entry.folder = !entry.file;
  entry.kind = entry.file ? KindFile : KindFolder;
  entry.icon = entry.file ? SEntry::Icon::FileType : SEntry::Icon::Folder;
  entry.typeName = SEntry::TypeName::Extension;
  String segment = veko::CURI(String(), object.getString(lit("path"), lit("")), String()).getFileName();
  veko::CURI reference(String(), entry.file ? segment : segment + "/", String());
  entry.uri = veko::CURI::create(base, reference);
  // The order decides what survives a failure. A missing or malformed size makes parseSizeText
  // throw, which leaves name, URI and kind set but skips times, attributes and previews.
  try {
    entry.name = segment;
    entry.size = parseSizeText(object.getString(lit("size"), lit("")));
    int64_t modified = parseModifiedText(object.getString(lit("modified"), lit("")));
    entry.lastAccessTime = entry.lastWriteTime = entry.creationTime = modified;
    entry.attributes = AttributeReadOnly;
    if (object.getBoolean(lit("thumb_exists"), false)) {
      for (const auto& preview : Previews) {
        String name = lit(preview.name);
        // This address is a placeholder that carries the size name in its query; getThumbnail
        // reads it back from there to build the real request.
        P<veko::IURI> uri = veko::CURI::create(lit("thumb:/") + name + "?size=" + name);
        previews->add(veko::CThumbnail::create(uri.get(), preview.width, preview.height,
                                               veko::CMimeType(lit("image"), lit("jpeg")))
                          .get());
      }
    }
  } catch (const veko::CException&) {
    // A text the service sent that does not parse keeps what was read.
  }
}

// Swaps the chosen placeholder for a signed address on the content host, keeping its dimensions
// and type. Null when nearestThumbnail picks nothing.
P<veko::IThumbnail> CFileObject::getThumbnail(int32_t width, int32_t height) {
  P<veko::IThumbnail> chosen = nearestThumbnail(*previews, width, height);
  if (!chosen) return nullptr;
  P<veko::IArray> parameters = veko::CArray::create(2);
  parameters->add(lit("format=JPEG").ptr().get());
  parameters->add((lit("size=") + chosen->getUri()->getQueryParameter(lit("size"))).ptr().get());
  // Escaped like every other request path of the portal.
  veko::CURI address(escapePath(portal->makeApiUri(lit("thumbnails") + entry.uri->getPath(), true)->toString()));
  // Signing comes after escaping because an OAuth 1.0 signature covers the address text; changing
  // it afterwards would invalidate the signature.
  veko::CURI signedUri(portal->signUrl(address, parameters.get()));
  int32_t w = 0, h = 0;
  chosen->getSize(w, h);
  return veko::CThumbnail::create(&signedUri, w, h, chosen->getMimeType());
}

CFileObjectCursor::CFileObjectCursor(CDropBox* portal, const veko::IURI& folder, veko::IVariant* metadata)
    : CListCursor(veko::CArray::create(10)), portal(portal), folder(veko::CURI::create(folder)) {
  veko::CVariantMap& object = requireObject(metadata);
  // A record without "contents" yields an empty cursor, not an error.
  P<veko::CVariantArray> contents = object.getArray(lit("contents"), nullptr);
  for (int32_t i = 0; contents && i < contents->getCount(); ++i) {
    P<veko::IVariant> metadata = contents->get(i);
    // The member is named explicitly because the parameter folder hides it.
    auto item = veko::makeP<CFileObject>(portal, *this->folder, metadata.get());
    portal->getEntryCache().store(*item->getURI(), *this->folder, metadata.get());
    entries->add(item.get());
  }
}

// Requests the current entry's listing anew and uses that entry's URI as the base for the
// children.
P<veko::IFileObjectCursor> CFileObjectCursor::getChildCursor() {
  P<veko::IURI> uri = getURI();
  P<veko::IVariant> listing = portal->performGet(lit("metadata") + uri->getPath(), nullptr, false);
  if (isNullAnswer(listing.get())) return nullptr;
  return veko::makeP<CFileObjectCursor>(portal.get(), *uri, listing.get());
}

} // namespace portal::dropbox
