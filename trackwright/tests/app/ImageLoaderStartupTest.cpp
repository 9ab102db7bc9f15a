/*
 * Checks that starting the library again leaves exactly one loader for .svg, and that this loader
 * really works: a small SVG is written to the temp folder, loaded through the image manager by its
 * URI, and must report the size given in its markup.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TrackwrightTestSupport.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/uri/IPathes.h"

namespace {

using namespace twtest;

class ImageLoaderStartup : public StartedLibrary {};

TEST_F(ImageLoaderStartup, InitRegistersOneSvgLoaderHoweverOftenItRuns) {
  ASSERT_EQ(0, TRACKWRIGHT_InitStartup());
  veko::P<veko::gui::IImageManager> manager = veko::gui::getImageManager();
  int svg = 0;
  for (veko::P<veko::IEnum> all = manager->getExtensions(); all->hasMore();) {
    if (veko::nextAsString(*all).toStdString() == ".svg") ++svg;
  }
  EXPECT_EQ(svg, 1);

  // The process id in the name keeps test runs at the same time from sharing a file.
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tw-startup-" + std::to_string(::getpid()) + ".svg");
  {
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20'/></svg>",
               out);
    // Closing writes out the buffered text, so the loader finds the whole file.
    std::fclose(out);
  }
  veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(file.string()));
  veko::P<veko::gui::IImage> image = manager->loadImage(*uri);
  // Removed before the assertion, which would otherwise return early and leave the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(image);
  int32_t width = 0;
  int32_t height = 0;
  image->getSize(width, height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 20);
}

} // namespace
