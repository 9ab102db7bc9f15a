/*
 * Builds ZIP and GIF animations on the fly and checks the loaded frames, their order, delays and
 * sizes. ZIP frames are small pictures whose red value identifies them, written to a temporary
 * file by writeZip. GIF data comes from a small encoder that keeps to simple codes and is read
 * back from memory. Expected colours are worked out from the frames the test wrote, so no sample
 * files are needed.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "graphics/animation/CAnimation.h"
#include "graphics/animation/CGIFAnimation.h"
#include "support/WxTestSupport.h"
#include "support/ZipClaims.h"
#include "veko/gui/image/ImageBlocks.h"

namespace {

// Registered during static initialisation so that wx is up before the first test makes a bitmap;
// googletest owns and deletes the environment.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using graphics::animation::CAnimation;
using graphics::animation::CGIFAnimation;

// Creates a file with a unique name and removes it in the destructor, so it also goes when an
// assertion leaves the test early.
struct TempFile {
  explicit TempFile(const char* prefix) : path(wxFileName::CreateTempFileName(prefix)) {}
  ~TempFile() { wxRemoveFile(path); }
  wxString path;
};

// A ZIP of 4 x 4 pictures whose red channel is the number in their name.
void writeZip(const wxString& path, const std::vector<std::pair<wxString, int>>& frames, const char* xml) {
  wxFFileOutputStream file(path);
  wxZipOutputStream zip(file);
  for (const auto& [name, red] : frames) {
    // Opening an entry also ends the one before it, so the entries need no closing of their own.
    zip.PutNextEntry(name);
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), static_cast<unsigned char>(red), 0, 0);
    image.SaveFile(zip, wxBITMAP_TYPE_PNG);
  }
  // With a null xml the archive has no description, which lets a test check the default delay.
  if (xml) {
    zip.PutNextEntry("animation.xml");
    zip.Write(xml, strlen(xml));
  }
  // Writes the directory at the end of the archive, which a reader needs to find the entries.
  zip.Close();
}

int redOf(const wxBitmap& bitmap) { return bitmap.ConvertToImage().GetRed(0, 0); }

TEST(ZipAnimation, FramesPlayInTheOrderOfTheirNumbers) {
  TempFile file("gfxanim");
  // Stored as 10, 2, 1. Sorting the names as text would give 1, 10, 2, so only a comparison by
  // number yields the expected 1, 2, 10.
  writeZip(file.path, {{"frame10.png", 10}, {"frame2.png", 2}, {"frame1.png", 1}}, nullptr);
  auto animation = CAnimation::create();
  ASSERT_TRUE(animation->load(wxFileName(file.path), -1, -1));
  ASSERT_EQ(animation->getFrameCount(), 3);
  EXPECT_EQ(redOf(animation->getFrame(0)), 1);
  EXPECT_EQ(redOf(animation->getFrame(1)), 2);
  EXPECT_EQ(redOf(animation->getFrame(2)), 10);
  EXPECT_EQ(animation->getDelay(), 333);
  EXPECT_TRUE(animation->nextFrame());
  EXPECT_TRUE(animation->nextFrame());
  // On the last frame nextFrame returns false and stays there; it neither wraps round nor moves
  // past the end.
  EXPECT_FALSE(animation->nextFrame());
  EXPECT_EQ(animation->getCurrentIndex(), 2);
  animation->rewind();
  EXPECT_EQ(animation->getCurrentIndex(), 0);
}

TEST(ZipAnimation, NamesWithoutDigitsKeepArchiveOrderAndTheXmlGivesTheDelay) {
  TempFile file("gfxanim");
  // The names are deliberately not in alphabetical order: b, a, c must stay as stored, because
  // there is no number to sort by.
  writeZip(file.path, {{"b.png", 20}, {"a.png", 30}, {"c.png", 40}}, "<animation delay=\"80\"/>");
  auto animation = CAnimation::create();
  ASSERT_TRUE(animation->load(wxFileName(file.path), -1, -1));
  ASSERT_EQ(animation->getFrameCount(), 3);
  EXPECT_EQ(redOf(animation->getFrame(0)), 20);
  EXPECT_EQ(redOf(animation->getFrame(1)), 30);
  EXPECT_EQ(animation->getDelay(), 80);
  // A missing file makes load return false.
  EXPECT_FALSE(CAnimation::create()->load(wxFileName("/nonexistent/none.zip"), -1, -1));
}

TEST(ZipAnimation, ShownFramesAreScaledForTheirSize) {
  TempFile file("gfxanim");
  writeZip(file.path, {{"1.png", 100}, {"2.png", 200}}, nullptr);
  auto animation = CAnimation::create();
  ASSERT_TRUE(animation->load(wxFileName(file.path), -1, -1));
  animation->prepareSize(wxSize(8, 6));
  animation->nextFrame();
  const wxBitmap* frame = animation->getCurrentFrame();
  ASSERT_NE(frame, nullptr);
  // The 4 x 4 frame is stretched to the size asked for, without keeping its proportions.
  EXPECT_EQ(frame->GetSize(), wxSize(8, 6));
  EXPECT_EQ(redOf(*frame), 200);
  // A new size also applies to frames prepared for the old one, in this case the first frame.
  animation->prepareSize(wxSize(3, 3));
  EXPECT_EQ(animation->getFirstFrame()->GetSize(), wxSize(3, 3));
}

// Frames are outside input: one whose entry claims more than the archive
// can hold, or whose picture claims more pixels than the image pixel limit,
// is left out unread, and the others play.
TEST(ZipAnimation, FramesPastTheArchiveOrThePixelLimitAreLeftOut) {
  TempFile file("gfxanim");
  writeZip(file.path, {{"1.png", 10}, {"2.png", 20}, {"3.png", 30}}, nullptr);
  std::string archive;
  {
    // Read once, so that every case starts from the unchanged archive and a false claim does not
    // carry over to the next one.
    std::ifstream in(file.path.utf8_string(), std::ios::binary);
    archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Case {
    const char* what;
    uint32_t claim; // of 2.png; 0 leaves it true
    int64_t pixelLimit;
    std::vector<int> reds;
  } cases[] = {
      {"frames within both bounds", 0, 16, {10, 20, 30}},
      {"frames beyond the pixel limit", 0, 15, {}},
      {"a frame that claims almost 4 GiB", 0xFFFFFFF0u, 16, {10, 30}},
  };
  for (const Case& c : cases) {
    std::string bytes = archive;
    if (c.claim) {
      ASSERT_TRUE(ziptest::setZipClaim(bytes, "2.png", c.claim)) << c.what;
    }
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // load opens the file.
    std::ofstream(file.path.utf8_string(), std::ios::binary | std::ios::trunc) << bytes;
    veko::gui::setImagePixelLimit(c.pixelLimit);
    auto animation = CAnimation::create();
    // Loading succeeds as long as one frame remains, and fails when none does.
    EXPECT_EQ(animation->load(wxFileName(file.path), -1, -1), !c.reds.empty()) << c.what;
    // The limit is global, so it is put back before the assertion below can leave the test.
    veko::gui::setImagePixelLimit(veko::gui::DefaultImagePixelLimit);
    ASSERT_EQ(animation->getFrameCount(), int(c.reds.size())) << c.what;
    for (size_t i = 0; i < c.reds.size(); ++i) EXPECT_EQ(redOf(animation->getFrame(int(i))), c.reds[i]) << c.what;
  }
}

TEST(Animations, CreatedByTheirExactTypeName) {
  EXPECT_EQ(graphics::animation::createAnimationByType("gif")->getTypeName(), "gif");
  EXPECT_EQ(graphics::animation::createAnimationByType("animation")->getTypeName(), "animation");
  // The names are compared exactly, with case and blanks counting, and an unknown one gives a null
  // pointer.
  EXPECT_FALSE(graphics::animation::createAnimationByType("GIF"));
  EXPECT_FALSE(graphics::animation::createAnimationByType("gif "));
}

// GIF writing: codes of 3 bits with a clear code after every two pixels,
// so the decoder's table never grows a bit.
class CGifWriter {
public:
  CGifWriter(int width, int height) {
    bytes = {'G', 'I', 'F', '8', '9', 'a'};
    word(width);
    word(height);
    // Global table of 4 colours, background index 0.
    bytes.insert(bytes.end(), {0x81, 0, 0});
    // Index 0 is black, 1 red, 2 green and 3 blue; the pixel lists in the test use these indexes.
    const uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    bytes.insert(bytes.end(), std::begin(palette), std::end(palette));
  }
  // GIF disposal: 1 keep, 2 to background, 3 to previous.
  void frame(int x, int y, int w, int h, const std::vector<int>& pixels, int disposal, int delayCs) {
    // The disposal sits above the two lowest bits of the flag byte, so 2 is written as 8. The
    // lowest bit stays 0, which means that the frame has no transparent colour.
    bytes.insert(bytes.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(disposal << 2)});
    word(delayCs);
    bytes.insert(bytes.end(), {0, 0});
    bytes.push_back(0x2C);
    word(x);
    word(y);
    word(w);
    word(h);
    bytes.push_back(0);
    // Colours take 2 bits, which makes 0 to 3 pixels, 4 the clear code and 5 the end code, all
    // written with 3 bits.
    bytes.push_back(2);
    std::vector<int> codes;
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Four pixels of colour 1 become the codes 4 1 1 4 1 1 5.
      if (i % 2 == 0) codes.push_back(4);
      codes.push_back(pixels[i]);
    }
    codes.push_back(5);
    std::vector<uint8_t> data;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
      // Codes are packed from the lowest bit up. The seven codes above are 21 bits and give the
      // bytes 4C 98 14, the last one filled up with zero bits.
      acc |= uint32_t(code) << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(uint8_t(acc & 0xFF));
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) data.push_back(uint8_t(acc & 0xFF));
    // The length is a single byte and only one block is written, so a frame's packed data must not
    // exceed 255 bytes.
    bytes.push_back(uint8_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0);
  }
  // Adds the closing byte and returns a copy, so it is called once, after the last frame.
  std::vector<uint8_t> finish() {
    bytes.push_back(0x3B);
    return bytes;
  }

private:
  // Low byte first, as GIF requires: 300 is written as 2C 01.
  void word(int v) {
    bytes.push_back(uint8_t(v & 0xFF));
    bytes.push_back(uint8_t((v >> 8) & 0xFF));
  }
  std::vector<uint8_t> bytes;
};

TEST(GifAnimation, FramesAreComposedByDisposal) {
  CGifWriter gif(4, 1);
  gif.frame(0, 0, 4, 1, {1, 1, 1, 1}, 2, 10);  // red everywhere, then erased
  gif.frame(2, 0, 1, 1, {2}, 3, 20);           // green, then back to the previous
  gif.frame(3, 0, 1, 1, {3}, 1, 30);           // blue, kept
  std::vector<uint8_t> bytes = gif.finish();
  // The stream reads from the vector without copying it, so the vector must outlive the stream.
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  auto animation = CGIFAnimation::create();
  ASSERT_TRUE(animation->loadFromStream(stream));
  ASSERT_EQ(animation->getFrameCount(), 3);
  EXPECT_EQ(animation->getWidth(), 4);
  auto rgb = [&](int frame, int x) {
    wxImage image = animation->getFrame(frame).ConvertToImage();
    return wxColour(image.GetRed(x, 0), image.GetGreen(x, 0), image.GetBlue(x, 0));
  };
  EXPECT_EQ(rgb(0, 0), wxColour(255, 0, 0));
  EXPECT_EQ(rgb(0, 3), wxColour(255, 0, 0));
  // The red frame is erased to the background on later canvases.
  EXPECT_EQ(rgb(1, 0), wxColour(0, 0, 0));
  // Green is drawn on the canvas that was erased after frame 0, so only x = 2 is coloured.
  EXPECT_EQ(rgb(1, 2), wxColour(0, 255, 0));
  // The green frame restores the previous picture: not drawn again.
  EXPECT_EQ(rgb(2, 2), wxColour(0, 0, 0));
  EXPECT_EQ(rgb(2, 3), wxColour(0, 0, 255));
  // Delays are written in hundredths of a second and reported in milliseconds, 10 as 100. They
  // belong to the current frame, so the value changes to 200 after nextFrame.
  EXPECT_EQ(animation->getDelay(), 100);
  animation->nextFrame();
  EXPECT_EQ(animation->getDelay(), 200);
  const uint8_t notGif[] = {'P', 'N', 'G', 0};
  wxMemoryInputStream bad(notGif, sizeof notGif);
  // Data without the GIF signature is refused with false.
  EXPECT_FALSE(CGIFAnimation::create()->loadFromStream(bad));
}

} // namespace
