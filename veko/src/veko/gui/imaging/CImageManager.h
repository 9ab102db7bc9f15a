#pragma once

#include <map>

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/text/String.h"

namespace veko::gui {

// The image manager: loaders and savers in registration order, and a map
// from a lower-case extension to the loader that registered it last. A
// stream is tried by the loader of its extension first, then by the other
// loaders from the last registered to the first, rewound to where it stood
// before the first attempt (through a resettable wrapper when it cannot
// rewind itself). Loader and saver exceptions pass through.
class CImageManager : public CObject, public virtual IImageManager {
public:
  CImageManager();
  ~CImageManager() override;

  P<IImage> tryLoadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  // Throws CError when no loader accepts the URI.
  P<IImage> tryLoadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> loadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> loadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  // Every loader's extensions, loaders in registration order, duplicates kept.
  P<IEnum> getExtensions() override;

  bool canSave(IBase* format = nullptr, IBase* options = nullptr, bool flag = false) override;
  bool trySaveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                    bool flag = false) override;
  bool trySaveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                    bool flag = false) override;
  void saveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                 bool flag = false) override;
  void saveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                 bool flag = false) override;

  void registerLoader(IImageLoader* loader) override;
  // Also forgets every extension: lookups by extension find nothing until
  // a loader registers again, and loading tries every loader.
  void unregisterLoader(IImageLoader* loader) override;
  void registerSaver(IImageSaver* saver) override;
  void unregisterSaver(IImageSaver* saver) override;

private:
  struct SStringLess {
    bool operator()(const String& a, const String& b) const { return a.compare(b) < 0; }
  };

  IImageLoader* loaderAt(int32_t index);
  IImageSaver* saverAt(int32_t index);
  // The loader mapped to the URI's extension, or null.
  IImageLoader* loaderFor(const IURI* uri);

  P<IArray> loaders;
  P<IArray> savers;
  // No references: the loader list keeps the loaders alive.
  std::map<String, IImageLoader*, SStringLess> extensions;
};

} // namespace veko::gui
