/*
 * Passes each load or save request to registered codecs until one succeeds. Registration fills the
 * two lists and the extension map, which the load paths consult to choose the first candidate. The
 * try forms do the searching, and the load and save forms add an exception for an empty result.
 * The process-wide instance is built by the creator function at the end.
 */
#include "veko/gui/imaging/CImageManager.h"

#include <vector>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/CBitmapImageSaver.h"
#include "veko/streams/CResetableInStreamEmulator.h"
#include "veko/streams/IResetableStream.h"
#include "veko/uri/IURI.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::gui {

CImageManager::CImageManager() : loaders(CArray::create(10)), savers(CArray::create(10)) {}

CImageManager::~CImageManager() = default;

// Callers test the result for null and skip such an entry.
IImageLoader* CImageManager::loaderAt(int32_t index) { return castTo<IImageLoader>(loaders->getAt(index)); }

IImageSaver* CImageManager::saverAt(int32_t index) { return castTo<IImageSaver>(savers->getAt(index)); }

// Keys are stored in lower case, so the lookup lowers its side too: ".PNG" finds the loader
// registered for ".png". A null URI is accepted because the stream form passes on whatever its
// stream reports.
IImageLoader* CImageManager::loaderFor(const IURI* uri) {
  if (!uri || !uri->hasExtension()) return nullptr;
  auto found = extensions.find(uri->getExtension().toLowerCase());
  return found == extensions.end() ? nullptr : found->second;
}

P<IImage> CImageManager::tryLoadImage(IInStream& stream, IValueList* options, bool flag) {
  P<IURI> uri = stream.getURI();
  // Every loader is asked once: the one of the extension first, then the
  // others from the last registered to the first.
  std::vector<P<IImageLoader>> order;
  // With A, B and C registered in that order and the extension mapped to B, the order becomes B,
  // C, A. The vector holds references, so a loader unregistered during an attempt stays alive
  // until the search ends.
  IImageLoader* byExtension = loaderFor(uri.get());
  if (byExtension) order.emplace_back(byExtension);
  for (int32_t i = loaders->getCount() - 1; i >= 0; --i) {
    IImageLoader* loader = loaderAt(i);
    if (loader && loader != byExtension) order.emplace_back(loader);
  }
  if (order.empty()) return nullptr;

  P<IInStream> input(&stream);
  P<IResetableInStream> resettable(castTo<IResetableInStream>(&stream));
  P<IStreamMarker> marker;
  // A single candidate reads the stream directly: nothing follows it, so neither a marker nor a
  // wrapper is needed.
  if (order.size() > 1) {
    if (!resettable) {
      P<CResetableInStreamEmulator> wrapper = CResetableInStreamEmulator::create(&stream);
      resettable = wrapper;
      // The marker will belong to the wrapper, so the loaders must read through it as well; reads
      // from the bare stream would bypass what it can rewind.
      input = wrapper;
    }
    // Taken before the first attempt, so no loader sees what an earlier
    // one consumed.
    marker = resettable->createMarker();
  }
  for (size_t i = 0; i < order.size(); ++i) {
    // An index above 0 implies at least two candidates, so the marker and the resettable stream
    // are both set here. There is no rewind after the last failure.
    if (i > 0) resettable->resetToMarker(marker.get());
    if (P<IImage> image = order[i]->tryLoadImage(*input, options, flag)) return image;
  }
  return nullptr;
}

// Each loader gets the URI itself, so there is nothing to rewind between attempts. After the
// loader of the extension, the others are asked from the first registered to the last, the reverse
// of the stream form.
P<IImage> CImageManager::tryLoadImage(IURI& uri, IValueList* options, bool flag) {
  IImageLoader* byExtension = loaderFor(&uri);
  if (byExtension) {
    P<IImageLoader> keep(byExtension);
    if (P<IImage> image = byExtension->tryLoadImage(uri, options, flag)) return image;
  }
  for (int32_t i = 0; i < loaders->getCount(); ++i) {
    // The reference keeps the loader alive during its call even if it is unregistered meanwhile;
    // the count is read again each round.
    P<IImageLoader> loader(loaderAt(i));
    if (!loader || loader.get() == byExtension) continue;
    if (P<IImage> image = loader->tryLoadImage(uri, options, flag)) return image;
  }
  throw CError(String::fromLatin1("could not find a valid image loader for uri: ") + uri.toString());
}

P<IImage> CImageManager::loadImage(IInStream& stream, IValueList* options, bool flag) {
  P<IImage> image = tryLoadImage(stream, options, flag);
  if (!image) throw CFileFormatNotSupportedError(stream.getURI().get());
  return image;
}

P<IImage> CImageManager::loadImage(IURI& uri, IValueList* options, bool flag) {
  P<IImage> image = tryLoadImage(uri, options, flag);
  if (!image) throw CFileFormatNotSupportedError(&uri);
  return image;
}

// Collects into a new array, so loaders registered later do not appear in an enumeration already
// handed out.
P<IEnum> CImageManager::getExtensions() {
  P<IArray> all = CArray::create(10);
  for (int32_t i = 0; i < loaders->getCount(); ++i) {
    IImageLoader* loader = loaderAt(i);
    if (!loader) continue;
    P<IEnum> own = loader->getExtensions();
    if (own) all->addAll(*own);
  }
  return IArray::getEnumOf(all);
}

bool CImageManager::canSave(IBase* format, IBase* options, bool flag) {
  for (int32_t i = savers->getCount() - 1; i >= 0; --i) {
    P<IImageSaver> saver(saverAt(i));
    if (saver && saver->canSave(format, options, flag)) return true;
  }
  return false;
}

// A saver must accept the selector before it is given the image, and a false answer moves on to
// the one registered before it. Nothing rewinds the output between savers, so a refusal has to
// come before the first byte.
bool CImageManager::trySaveImage(IImage& image, IOutStream& stream, IBase* format, IBase* options, bool flag) {
  for (int32_t i = savers->getCount() - 1; i >= 0; --i) {
    P<IImageSaver> saver(saverAt(i));
    if (saver && saver->canSave(format, options, flag) && saver->trySaveImage(image, stream, format, options, flag))
      return true;
  }
  return false;
}

bool CImageManager::trySaveImage(IImage& image, IURI& uri, IBase* format, IBase* options, bool flag) {
  for (int32_t i = savers->getCount() - 1; i >= 0; --i) {
    P<IImageSaver> saver(saverAt(i));
    if (saver && saver->canSave(format, options, flag) && saver->trySaveImage(image, uri, format, options, flag))
      return true;
  }
  return false;
}

void CImageManager::saveImage(IImage& image, IOutStream& stream, IBase* format, IBase* options, bool flag) {
  if (!trySaveImage(image, stream, format, options, flag)) throw CFileFormatNotSupportedError(stream.getURI().get());
}

void CImageManager::saveImage(IImage& image, IURI& uri, IBase* format, IBase* options, bool flag) {
  if (!trySaveImage(image, uri, format, options, flag)) throw CFileFormatNotSupportedError(&uri);
}

// The list takes its reference before the map stores plain pointers. When two loaders both name
// ".png", the later one overwrites the entry, while the earlier stays in the list as a fallback.
void CImageManager::registerLoader(IImageLoader* loader) {
  if (!loader) return;
  loaders->add(loader);
  P<IEnum> own = loader->getExtensions();
  while (own && own->hasMore()) {
    String extension = nextAsString(*own);
    if (!extension.isNull()) extensions[extension.toLowerCase()] = loader;
  }
}

void CImageManager::unregisterLoader(IImageLoader* loader) {
  // Cleared before the list lets go of its reference, so no plain pointer in the map can outlive
  // its loader.
  extensions.clear();
  loaders->remove(loader);
}

void CImageManager::registerSaver(IImageSaver* saver) {
  if (saver) savers->add(saver);
}

void CImageManager::unregisterSaver(IImageSaver* saver) { savers->remove(saver); }

P<CImageManager>& createCImageManager(P<CImageManager>& out) { return createObject(out); }

P<IImageManager> getImageManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IImageManager>(&key, &veko::win32::createImageManagerSingleton);
}

} // namespace veko::gui

namespace veko::win32 {

// The manager starts with the BMP saver.
P<gui::IImageManager>& createImageManagerSingleton(P<gui::IImageManager>& out) {
  // Emptied first and assigned last: if creation throws, the caller is left with null, and a
  // manager is handed out only after its saver is registered.
  out = nullptr;
  P<gui::CImageManager> manager;
  gui::createCImageManager(manager);
  P<gui::CBitmapImageSaver> bitmaps;
  manager->registerSaver(gui::createCBitmapImageSaver(bitmaps).get());
  out = manager;
  return out;
}

} // namespace veko::win32
