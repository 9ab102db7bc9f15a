/*
 * Every load ends in loadFrom, which fills a CMNGAnimation from the stream. Still images then go
 * through a temporary CMNGAnimationState, whose canvas becomes the result; animations are returned
 * as they are. URI overloads open a stream and pass it to the stream overload of the same name,
 * and the load variants turn a null result into CFileFormatNotSupportedError.
 */
#include "veko/gui/format/mng/CMNGLoader.h"

#include "veko/errors/CException.h"
#include "veko/gui/format/mng/CMNGAnimation.h"
#include "veko/gui/format/mng/CMNGAnimationState.h"
#include "veko/gui/image/IImage.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/IURI.h"

namespace veko::gui::format::mng {

namespace {

constexpr int32_t OpenMode = 1;

P<CMNGAnimation> loadFrom(IInStream& stream) {
  P<CMNGAnimation> animation = makeP<CMNGAnimation>();
  if (!animation->load(stream)) return nullptr;
  return animation;
}

} // namespace

P<IImage> CMNGLoader::tryLoadImage(IInStream& stream, IValueList*, bool) {
  P<CMNGAnimation> animation = loadFrom(stream);
  if (!animation) return nullptr;
  P<CMNGAnimationState> state = makeP<CMNGAnimationState>(animation.get());
  // Taken, not shared: the display keeps no reference to the pixels, so the caller's image stands
  // apart from the local state.
  return state->takeImage();
}

P<IImage> CMNGLoader::tryLoadImage(IURI& uri, IValueList* options, bool flag) {
  if (!hasLoaderExtension(*this, uri)) return nullptr;
  P<IInStream> stream = openStream(uri, OpenMode);
  return tryLoadImage(*stream, options, flag);
}

P<IImage> CMNGLoader::loadImage(IInStream& stream, IValueList* options, bool flag) {
  P<IImage> image = tryLoadImage(stream, options, flag);
  if (!image) throw CFileFormatNotSupportedError();
  return image;
}

P<IImage> CMNGLoader::loadImage(IURI& uri, IValueList* options, bool flag) {
  // The extension is not tested on this path: an .mng URI is opened here, though tryLoadImage
  // answers null for it.
  P<IInStream> stream = openStream(uri, OpenMode);
  return loadImage(*stream, options, flag);
}

P<IEnum> CMNGLoader::getExtensions() { return extensionList({".png", ".jng"}); }

P<IAnimation> CMNGLoader::tryLoadAnimation(IInStream& stream, IValueList*, bool) { return loadFrom(stream); }

P<IAnimation> CMNGLoader::tryLoadAnimation(IURI& uri, IValueList* options, bool flag) {
  P<IInStream> stream = openStream(uri, OpenMode);
  return tryLoadAnimation(*stream, options, flag);
}

P<IAnimation> CMNGLoader::loadAnimation(IInStream& stream, IValueList* options, bool flag) {
  P<IAnimation> animation = tryLoadAnimation(stream, options, flag);
  // Only null becomes this error; an exception thrown while loading passes through unchanged.
  if (!animation) throw CFileFormatNotSupportedError();
  return animation;
}

P<IAnimation> CMNGLoader::loadAnimation(IURI& uri, IValueList* options, bool flag) {
  P<IInStream> stream = openStream(uri, OpenMode);
  return loadAnimation(*stream, options, flag);
}

P<IEnum> CMNGLoader::getAnimationExtensions() { return extensionList({".mng", ".png", ".jng"}); }

} // namespace veko::gui::format::mng
