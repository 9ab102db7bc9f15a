/*
 * Checks how an image manager picks among registered loaders, and the bytes a bitmap saver writes.
 * The fake loaders of a test append to one log held by the fixture, so an expected log shows which
 * loaders were asked, in what order and what they read. The saver tests turn R, G, B, A bytes into
 * a small image, save it to memory and compare header fields and pixels at fixed offsets. The last
 * test uses the shared manager and writes a file to a temporary folder.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagecodecs/CodecTestSupport.h"
#include "support/FileTestSupport.h"
#include "veko/containers/CArray.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/CBitmapImageSaver.h"
#include "veko/gui/imaging/CImageManager.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

namespace veko::gui {
namespace {

using test::Bytes;
using test::streamOf;

// A loader that reads two bytes of a stream, notes them in the log under
// its name, and accepts data that starts with its byte.
class CFakeLoader : public CObject, public virtual IImageLoader {
public:
  // With the default of 0 a loader refuses the streams and URIs used here, as none of the streams
  // starts with a zero byte.
  CFakeLoader(std::string loaderName, std::initializer_list<const char*> own, std::vector<std::string>& calls,
              char accepts = 0)
      : name(std::move(loaderName)), extensions(own.begin(), own.end()), log(calls), wanted(accepts) {}

  P<IImage> tryLoadImage(IInStream& stream, IValueList*, bool) override {
    // Two bytes at most are filled, so the third stays zero and ends the string appended to the
    // log.
    char read[3] = {};
    stream.read(read, 2);
    log.push_back(name + ":" + read);
    // Kept for comparing addresses only; the stream may be gone once the call returns.
    lastStream = &stream;
    return read[0] == wanted ? P<IImage>(CRGBAImage::create(1, 1)) : nullptr;
  }
  P<IImage> tryLoadImage(IURI&, IValueList*, bool) override {
    log.push_back(name + "@uri");
    // The URI itself is not looked at: 'u' alone decides, apart from the byte test for streams.
    return wanted == 'u' ? P<IImage>(CRGBAImage::create(1, 1)) : nullptr;
  }
  P<IImage> loadImage(IInStream& stream, IValueList* options, bool flag) override {
    // Forwards to the try form, so a refusal comes back as null here and does not throw.
    return tryLoadImage(stream, options, flag);
  }
  P<IImage> loadImage(IURI& uri, IValueList* options, bool flag) override { return tryLoadImage(uri, options, flag); }
  P<IEnum> getExtensions() override {
    P<IArray> list = CArray::create(10);
    for (const std::string& extension : extensions) list->add(String::fromLatin1(extension.c_str()).get());
    return IArray::getEnumOf(list);
  }

  std::string name;
  std::vector<std::string> extensions;
  std::vector<std::string>& log;
  char wanted;
  IInStream* lastStream = nullptr;
};

class ImageManager : public ::testing::Test {
protected:
  P<CFakeLoader> add(const char* name, std::initializer_list<const char*> own, char accepts = 0) {
    P<CFakeLoader> loader = makeP<CFakeLoader>(name, own, log, accepts);
    manager->registerLoader(loader.get());
    return loader;
  }
  // Declared before log and so destroyed after it; this works because a loader does not touch the
  // log in its destructor.
  P<CImageManager> manager = makeP<CImageManager>();
  std::vector<std::string> log;
};

TEST_F(ImageManager, TheLaterLoaderWinsAnExtensionInAnyLetterCase) {
  add("first", {".png"});
  add("second", {".PNG"}, 'u');
  // Registered last without the extension, so being the newest loader cannot explain why "second"
  // is chosen.
  add("other", {".svg"});
  P<IURI> uri = CURI::create(String::fromLatin1("file:///pictures/Logo.PNG"));
  EXPECT_TRUE(manager->tryLoadImage(*uri));
  EXPECT_EQ(log, (std::vector<std::string>{"second@uri"}));
}

TEST_F(ImageManager, AStreamWithoutURITriesEveryLoaderLastFirstFromItsStart) {
  add("one", {".a"}, '1');
  add("two", {".b"});
  add("three", {".c"});
  EXPECT_TRUE(manager->tryLoadImage(*streamOf({'1', '2', '3', '4'})));
  // Each entry ends in 12: the stream was put back to its start between attempts, otherwise "two"
  // would have read 34.
  EXPECT_EQ(log, (std::vector<std::string>{"three:12", "two:12", "one:12"}));
}

// The loader of the extension reads first: the others must still get the
// stream from where it stood.
TEST_F(ImageManager, TheLoaderOfTheExtensionCannotEatTheOthersStream) {
  // Has no extensions, so it can only be reached when the manager goes through all loaders.
  add("bytes", {}, '1');
  add("png", {".png"});
  EXPECT_TRUE(manager->tryLoadImage(*streamOf({'1', '2', '3', '4'}, "file:///x/a.png")));
  // "png" appears once: having refused by extension, it is not asked again in the round over the
  // others.
  EXPECT_EQ(log, (std::vector<std::string>{"png:12", "bytes:12"}));
}

TEST_F(ImageManager, ASingleLoaderGetsTheStreamItself) {
  P<CFakeLoader> only = add("only", {".a"});
  P<test::CTestInStream> stream = streamOf({'x', 'y'});
  EXPECT_FALSE(manager->tryLoadImage(*stream));
  // Compares addresses: the loader must receive the caller's own object, not a copy or a wrapper.
  EXPECT_EQ(only->lastStream, static_cast<IInStream*>(stream.get()));
}

TEST_F(ImageManager, LoadingByURIThatNoLoaderTakesThrowsWhileAStreamGivesNull) {
  add("one", {".png"});
  add("two", {".svg"});
  P<IURI> uri = CURI::create(String::fromLatin1("file:///a/b.png"));
  try {
    manager->tryLoadImage(*uri);
    FAIL() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "could not find a valid image loader for uri: file:///a/b.png");
  }
  // Checked before the stream calls below, which add entries of their own. The loader of the
  // extension comes first, although "two" was registered later.
  EXPECT_EQ(log, (std::vector<std::string>{"one@uri", "two@uri"}));
  EXPECT_FALSE(manager->tryLoadImage(*streamOf({'z', 'z'})));
  EXPECT_THROW(manager->loadImage(*streamOf({'z', 'z'})), CFileFormatNotSupportedError);
}

TEST_F(ImageManager, ExtensionsInRegistrationOrderAndForgottenOnUnregister) {
  P<CFakeLoader> svg = add("svg", {".svg"});
  add("mng", {".png", ".jng"}, 'u');
  P<IEnum> all = manager->getExtensions();
  std::vector<std::string> names;
  while (all->hasMore()) names.push_back(nextAsString(*all).toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{".svg", ".png", ".jng"}));

  manager->unregisterLoader(svg.get());
  P<IURI> uri = CURI::create(String::fromLatin1("file:///a/b.png"));
  EXPECT_TRUE(manager->tryLoadImage(*uri));
  // Found by trying every loader, not by its extension.
  EXPECT_EQ(log, (std::vector<std::string>{"mng@uri"}));
}

// R, G, B, A pixels of a width x height image.
P<CRGBAImage> rgbaImage(int32_t width, int32_t height, const Bytes& pixels) {
  P<CRGBAImage> image = CRGBAImage::create(width, height, CRGBAPixelFormat::rgba());
  // Copies row by row because the stride may be larger than 4 * width; pixels must hold 4 * width
  // * height bytes.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(image->getFirstRow() + y * image->getStride(), pixels.data() + 4 * width * y, 4 * width);
  return image;
}

Bytes saved(IImageSaver& saver, IImage& image) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  saver.saveImage(image, *out);
  P<IMemoryBlock> block = out->getMemoryBlock();
  // The length is taken from the stream, as the block may be larger than what was written.
  return Bytes(block->getData(), block->getData() + out->getSize());
}

uint32_t le32(const Bytes& b, size_t at) {
  // The top byte is widened first: as an int, a value of 128 or more shifted by 24 would not fit.
  // The caller makes sure that at + 3 is inside b.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(BitmapImageSaver, WritesTheHeaderAndBlueGreenRedAlphaPixels) {
  P<CRGBAImage> image = rgbaImage(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  Bytes file = saved(*makeP<CBitmapImageSaver>(), *image);
  // 54 bytes of headers and two pixels of 4 bytes: 54 + 8 = 62. An ASSERT, since the fixed offsets
  // below need the full size.
  ASSERT_EQ(file.size(), 62u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct {
    size_t at;
    uint32_t value;
  } fields[] = {{2, 62}, {6, 0}, {10, 54}, {14, 40}, {18, 2}, {22, 1}, {30, 0}, {34, 8}, {38, 2835}, {42, 2835},
                {46, 0}, {50, 0}};
  for (auto field : fields) EXPECT_EQ(le32(file, field.at), field.value) << "offset " << field.at;
  // Planes and bits per pixel are 16-bit fields, so they cannot go through le32 with the others.
  EXPECT_EQ(file[26] | file[27] << 8, 1);
  EXPECT_EQ(file[28] | file[29] << 8, 32);
  EXPECT_EQ(Bytes(file.end() - 8, file.end()), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(BitmapImageSaver, WritesTheLastRowFirst) {
  P<CRGBAImage> image = rgbaImage(1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  Bytes file = saved(*makeP<CBitmapImageSaver>(), *image);
  // The second row, 5 6 7 8, is stored first as 7 6 5 8; the first row follows as 3 2 1 4.
  EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{7, 6, 5, 8, 3, 2, 1, 4}));
}

TEST(BitmapImageSaver, SavesOnlyWithoutAFormatSelector) {
  P<CBitmapImageSaver> saver = makeP<CBitmapImageSaver>();
  EXPECT_TRUE(saver->canSave());
  // The saver stands in as a selector: it is simply an object that is not null.
  EXPECT_FALSE(saver->canSave(saver.get()));
}

TEST(ImageManagerSingleton, IsBornWithTheBitmapSaver) {
  P<IImageManager> manager = getImageManager();
  // The manager is shared, so this test registers nothing that later tests could see.
  EXPECT_EQ(manager.get(), getImageManager().get());
  EXPECT_TRUE(manager->canSave());
  EXPECT_FALSE(manager->canSave(manager.get()));
  test::CTempFolder folder;
  P<IURI> uri = test::fileURI((folder.path / "two.bmp").string());
  manager->saveImage(*rgbaImage(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), *uri);
  EXPECT_EQ(std::filesystem::file_size(folder.path / "two.bmp"), 62u);
}

} // namespace
} // namespace veko::gui
