/*
 * Tests CMP4Tag on a copy of a real M4A file. As with the other tag tests, edit and inspect use
 * TagLib directly to plant items and to check the saved file, while openTag returns the class
 * under test, already open. Several tests stay in memory and never save, since the getters must
 * reflect a setter at once.
 */
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <functional>

#include <gtest/gtest.h>

#include "filetag/mp4tag/CMP4Tag.h"
#include "support/TagFixtures.h"

namespace filetag::mp4tag {
namespace {

using namespace filetag::test;
using veko::P;

// The copy is made anew for each test, so saving cannot spoil the source audio for the next one.
class MP4Tag : public ::testing::Test {
protected:
  void SetUp() override { path = copyOfAudio(folder.path(), AudioKind::M4a); }
  void edit(const std::function<void(TagLib::MP4::Tag&)>& change) {
    TagLib::MP4::File file(path.c_str());
    change(*file.tag());
    file.save();
  }
  // Nothing is saved here, so inspecting leaves the file unchanged.
  void inspect(const std::function<void(const TagLib::MP4::Tag&)>& look) {
    TagLib::MP4::File file(path.c_str());
    look(*file.tag());
  }
  P<CMP4Tag> openTag() {
    P<CMP4Tag> tag = veko::makeP<CMP4Tag>(*uriOf(path));
    tag->open();
    return tag;
  }

  TempFolder folder;
  std::string path;
};

TEST_F(MP4Tag, TrackNumberForms) {
  struct SCase {
    const char* text;
    const char* readBack;
    int number;
    int total;  // -1: no track stored
  };
  const SCase cases[] = {
      {"5/12", "5/12", 5, 12}, {"7", "7", 7, 0}, {"5/", "", 0, -1}, {"abc", "", 0, -1}, {"0", "", 0, -1},
  };
  // The cases share one file and each starts from what the one before it saved. "5/" therefore
  // also shows that an unusable text clears the stored 7. A number without a total has total 0 and
  // reads back without a slash.
  for (const SCase& c : cases) {
    P<CMP4Tag> tag = openTag();
    tag->setTrackNumber(u8(c.text));
    EXPECT_EQ(show(tag->getTrackNumber()), c.readBack) << c.text;
    tag->save();
    inspect([&](const TagLib::MP4::Tag& t) {
      if (c.total < 0) {
        // TagLib's generic setter with 0: no track left.
        EXPECT_TRUE(!t.contains("trkn") || t.item("trkn").toIntPair().first == 0) << c.text;
      } else {
        // ASSERT leaves only the lambda, which is enough to keep the lines below from reading a
        // missing item.
        ASSERT_TRUE(t.contains("trkn")) << c.text;
        EXPECT_EQ(t.item("trkn").toIntPair().first, c.number);
        EXPECT_EQ(t.item("trkn").toIntPair().second, c.total);
      }
    });
  }
}

TEST_F(MP4Tag, WithoutAYearTheYearIsEmpty) {
  P<CMP4Tag> tag = openTag();
  EXPECT_EQ(show(tag->getYear()), "");
  tag->setYear(u8("1984"));
  EXPECT_EQ(show(tag->getYear()), "1984");
  // A text that is not a year clears the 1984 set before instead of leaving it in place.
  tag->setYear(u8("soon"));
  EXPECT_EQ(show(tag->getYear()), "");
}

TEST_F(MP4Tag, AlbumArtistListsAreJoined) {
  edit([](TagLib::MP4::Tag& t) {
    TagLib::StringList names;
    names.append("A");
    names.append("B");
    // One item holds both names; the getter returns them as a single text.
    t.setItem("aART", names);
  });
  EXPECT_EQ(show(openTag()->getAlbumArtist()), "A, B");
}

TEST_F(MP4Tag, OnlyJpegAndPngAreStored) {
  P<CMP4Tag> tag = openTag();
  // A plain try block is used because the message is compared as well; FAIL covers the case that
  // nothing is thrown.
  try {
    tag->addCoverArt(blockOf(gifBytes()).get(), veko::CMimeType(u8("image/gif")), 2);
    FAIL() << "no exception";
  } catch (const veko::CException& e) {
    EXPECT_EQ(show(e.getMessage()), "Unsupported mime type 'image/gif')");
  }
  EXPECT_EQ(tag->getCoverArtCount(), 0);
  // The MIME type is accepted in any case here and reads back in lower case.
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("IMAGE/PNG")), 2);
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_EQ(show(tag->getCoverArt(0)->getMimeType().toString()), "image/png");
}

TEST_F(MP4Tag, AFrontCoverGoesFirst) {
  P<CMP4Tag> tag = openTag();
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 1);
  // The front cover is added second but must come out at index 0, ahead of the PNG.
  tag->addCoverArt(blockOf(jpegBytes()).get(), veko::CMimeType(u8("image/jpeg")), 0);
  ASSERT_EQ(tag->getCoverArtCount(), 2);
  EXPECT_EQ(tag->getCoverArt(0)->getType(), 0);
  EXPECT_EQ(bytesOf(tag->getCoverArt(0)->getData()), jpegBytes());
  // The PNG was added as type 1 but reads back as 2, so only the front cover keeps its type here.
  EXPECT_EQ(tag->getCoverArt(1)->getType(), 2);
  tag->removeCoverArt(5);
  EXPECT_EQ(tag->getCoverArtCount(), 2);
  tag->removeCoverArt(0);
  // After the first removal the remaining picture has moved to index 0, so the same index is
  // removed again.
  tag->removeCoverArt(0);
  EXPECT_EQ(tag->getCoverArtCount(), 0);
  EXPECT_EQ(tag->getCaps(), 0x1FF);
}

} // namespace
} // namespace filetag::mp4tag
