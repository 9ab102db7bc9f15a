/*
 * Turns icon URIs into icon objects and pixels into URIs. tryLoadIcon chooses a loader by scheme
 * and wraps the handle together with the decision who destroys it; loadIcon adds an error when
 * nothing came back. makeIconURI and decodeEmbeddedIcon are two ends of one format, so they must
 * change together: width and height as 32-bit numbers, lowest byte first, then the rows without
 * gaps, all in Base64.
 */
#include "veko/win32/icons/CIconFactory.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/streams/CBase64InStream.h"
#include "veko/streams/CBase64OutStream.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/CStringOutStream.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/WindowsVersion.h"
#include "veko/win32/icons/CIcon.h"
#include "veko/win32/icons/IconImages.h"
#include "veko/win32/icons/ResourceLoaders.h"
#include "veko/win32/icons/SystemImageList.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IIconFactory> getIconFactory() {
  // The static slot identifies the singleton, so each call asks for the same one.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IIconFactory>(&key, &win32::createIconFactorySingleton);
}

namespace win32 {

namespace {

struct SStandardIcon {
  const char* vista;
  const char* older;
};

// The position in the table is the id that getStandardIconURI takes, so entries must keep their
// order. Id 3 gives imageres.dll,-5 from Windows 6.0 on and shell32.dll,-4 before.
const SStandardIcon StandardIcons[] = {
    {"winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
    {"winresicon:imageres.dll,-2", "winresicon:shell32.dll,-2"},
    {"winresicon:imageres.dll,-15", "winresicon:shell32.dll,-3"},
    {"winresicon:imageres.dll,-5", "winresicon:shell32.dll,-4"},
    {"winresicon:imageres.dll,-4", "winresicon:shell32.dll,-5"},
    {"winresicon:imageres.dll,-25", "winresicon:shell32.dll,-18"},
    {"winresicon:imageres.dll,-113", "winresicon:shell32.dll,-236"},
    {"winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-44"},
    {"winresicon:shell32.dll,-242", "winresicon:shell32.dll,-242"},
    {"winresicon:shell32.dll,-299", "winresicon:shell32.dll,-299"},
    {"winresicon:imageres.dll,-61", "winresicon:shell32.dll,-302"},
    {"winresicon:shell32.dll,-319", "winresicon:shell32.dll,-319"},
    {"winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
};

constexpr int32_t StandardIconCount = static_cast<int32_t>(sizeof StandardIcons / sizeof StandardIcons[0]);

void writeInt32(IOutStream& out, int32_t value) {
  // Unsigned, so that the shifts also work for negative values; 258 is written as 02 01 00 00.
  auto v = static_cast<uint32_t>(value);
  uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  out.write(bytes, 4);
}

// The Base64 stream answers a short count at its end; running out of pixel
// data is the end-of-stream error.
void readExactly(IInStream& in, void* buffer, int64_t count) {
  auto* at = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // Counts are 64-bit here but readFully gets a 32-bit one, so large reads go in pieces of at
    // most 1 MiB.
    auto chunk = static_cast<int32_t>(count > (1 << 20) ? (1 << 20) : count);
    if (in.readFully(at, chunk) != chunk) throw CEndOfStreamError();
    at += chunk;
    count -= chunk;
  }
}

int32_t readInt32(IInStream& in) {
  uint8_t b[4];
  readExactly(in, b, 4);
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// Bad sizes give null, but a record that ends early throws CEndOfStreamError, which passes through
// tryLoadIcon too.
P<gui::IRGBAImage> decodeEmbeddedIcon(const IURI& uri) {
  std::string text = uri.getPath().toStdString();
  P<CStringInStream> source = createStringInStream(text.c_str());
  P<CBase64InStream> in = CBase64InStream::create(source.get());
  int32_t width = readInt32(*in);
  int32_t height = readInt32(*in);
  // The sizes are checked before anything is allocated: a record may
  // claim any size.
  if (width <= 0 || height <= 0 || width > MaxIconSide || height > MaxIconSide) return nullptr;
  P<gui::CRGBAImage> image = gui::CRGBAImage::create(width, height);
  // One read fills all rows, which relies on them lying back to back; 16 x 16 takes 1024 bytes.
  // The product is widened first to stay clear of 32-bit overflow.
  readExactly(*in, image->getFirstRow(), int64_t{width} * height * 4);
  return image;
}

// Goes through a file URI so that the path service does the conversion, host included.
String nativePathOfFile(const String& path, const String& host) {
  P<IURI> file = CURI::create(String::fromLiteral("file"), path, host);
  return getPathes()->uriToNativePath(*file, false);
}

P<IIcon> wrap(IconHandle handle, bool owned) {
  // A null handle becomes a null icon, so loader results can be passed in unchecked; that null is
  // what loadIcon reports.
  if (!handle) return nullptr;
  return P<IIcon>(new CIcon(handle, owned), adoptRef);
}

} // namespace

// The version is asked once; the choice of table column then stays fixed for this factory.
CIconFactory::CIconFactory() : vistaOrLater(isWindowsVersionAtLeast(6, 0, -1, 0)) {}

P<IIcon> CIconFactory::loadIcon(const IURI& uri, int32_t width, int32_t height) {
  P<IIcon> icon = tryLoadIcon(uri, width, height);
  if (!icon) {
    String message = localize("veko.gui.win32.CIconFactory.loadIcon", "Error loading icon '%URI%'.");
    throw CError(message.replace(String::fromLiteral("%URI%"), const_cast<IURI&>(uri).toString()));
  }
  return icon;
}

// The requested size matters only to "winresicon", where it selects small or large; the other
// branches use a size of their own. A null result means the icon could not be loaded.
P<IIcon> CIconFactory::tryLoadIcon(const IURI& uri, int32_t width, int32_t height) {
  if (uri.isScheme(String::fromLiteral("winsysicon"))) {
    // Always the small system icon, whatever size is asked for.
    int32_t index = String::parseInt(uri.getSchemeSpecificPart());
    P<gui::IRGBAImage> image = getSystemIconImage(index);
    return wrap(createIconHandle(image.get()), true);
  }
  if (uri.isScheme(String::fromLiteral("iconfile"))) {
    String path = nativePathOfFile(uri.getPath(), uri.hasHost() ? uri.getHost() : String());
    String fragment = uri.getFragment();
    // Fragment "-1" counts as no fragment and loads the file as a whole; "3" extracts icon 3, and
    // one that is no number falls back to index 0.
    if (!fragment.isEmpty() && !fragment.equals("-1")) {
      return wrap(extractIcon(path, String::toIntOr(fragment, 0), true), true);
    }
    // Loaded as shared, so the icon must not destroy the handle.
    return wrap(loadIconFile(path, SmallIconSize, SmallIconSize, LR_LOADFROMFILE | LR_SHARED), false);
  }
  if (uri.isScheme(String::fromLiteral("winresicon"))) {
    String path = uri.getPath();
    String module = path;
    int32_t index = 0;
    CharPosition comma = path.find(String::fromLiteral(","));
    // "shell32.dll,-4" splits into the module and index -4; without a comma the whole path is the
    // module and the index 0.
    if (comma.index >= 0) {
      module = path.substring(0, comma.index);
      index = String::toIntOr(path.substring(comma.index + 1, -1), 0);
    }
    // One matching side is enough to ask for the small icon.
    bool small = width == SmallIconSize || height == SmallIconSize;
    return wrap(extractIcon(nativePathOfFile(module, String()), index, small), true);
  }
  if (uri.isScheme(String::fromLiteral("embeddedresourceicon"))) {
    P<gui::IRGBAImage> image = decodeEmbeddedIcon(uri);
    return wrap(createIconHandle(image.get()), true);
  }
  IconHandle handle = loadResourceIcon(uri, SmallIconSize, SmallIconSize, LR_SHARED);
  // Any other scheme ends here. The handle itself tells whether it is shared, and a shared one is
  // left alone by the icon.
  return wrap(handle, !isSharedHandle(handle));
}

P<IURI> CIconFactory::getStandardIconURI(int32_t id) {
  // An id outside the table gets a generic URI, not an error.
  if (id < 0 || id >= StandardIconCount) return CURI::create(String::fromLiteral("winresicon:shell32,-1"));
  const SStandardIcon& icon = StandardIcons[id];
  return CURI::create(String::fromLatin1(vistaOrLater ? icon.vista : icon.older));
}

P<IURI> CIconFactory::makeIconURI(const void* pixels, int32_t stride, int32_t rows) {
  // A negative stride means rows that run backwards in memory, with pixels pointing at the first
  // row to write. Widening before the negation keeps the smallest 32-bit value valid.
  int64_t rowBytes = stride < 0 ? -int64_t{stride} : int64_t{stride};
  // The width comes from the stride alone, at 4 bytes a pixel: a stride of 66 gives 16 pixels and
  // the last 2 bytes are skipped.
  int64_t width = rowBytes / 4;
  if (rows < 0) throw CInvalidArgError(String::fromLiteral("rows"), String::fromLiteral("CIconFactory::makeIconURI"));
  if (width > MaxIconSide || rows > MaxIconSide) {
    throw CInvalidArgError(String::fromLiteral("size"), String::fromLiteral("CIconFactory::makeIconURI"));
  }
  // Null pixels are accepted only when there is nothing to read.
  if (!pixels && width > 0 && rows > 0) {
    throw CInvalidArgError(String::fromLiteral("pixels"), String::fromLiteral("CIconFactory::makeIconURI"));
  }
  P<CStringOutStream> text = CStringOutStream::create();
  {
    P<CBase64OutStream> out = CBase64OutStream::create(text.get());
    writeInt32(*out, static_cast<int32_t>(width));
    writeInt32(*out, rows);
    // Each row gives exactly width * 4 bytes, so a stride that is no
    // multiple of 4 still yields the record the reader expects.
    const auto* first = static_cast<const uint8_t*>(pixels);
    // With no rows or no width only the sizes are written, and decodeEmbeddedIcon answers null for
    // such a record.
    for (int32_t i = 0; i < rows && width > 0; ++i) {
      out->write(first + int64_t{stride} * i, static_cast<int32_t>(width * 4));
    }
    // Closed before the text is taken: Base64 works in groups of three bytes, and the last group
    // may be incomplete until the end is known.
    out->close();
  }
  String encoded = text->toString();
  // The Base64 stream ends its text with a zero byte.
  int32_t length = encoded.getLength();
  while (length > 0 && encoded.charAt(length - 1) == 0) --length;
  return CURI::create(String::fromLiteral("embeddedresourceicon"), encoded.substring(0, length), String());
}

P<CIconFactory>& createCIconFactory(P<CIconFactory>& out) { return createObject(out); }

// Hands the concrete factory over under the interface type that getIconFactory asks for.
P<IIconFactory>& createIconFactorySingleton(P<IIconFactory>& out) {
  return createSingletonFrom(out, &createCIconFactory);
}

} // namespace win32
} // namespace veko
