/*
 * Tests CAPETag on an APE file in a temporary folder. The helpers edit and inspect reach the file
 * through TagLib alone, so a test can plant items as other programs write them and check what a
 * save really stored. openTag gives the class under test. Its changes reach the file with save, so
 * tests save before they inspect or open the file again.
 */
#include <taglib/apefile.h>
#include <taglib/apetag.h>

#include <functional>

#include <gtest/gtest.h>

#include "filetag/apetag/CAPETag.h"
#include "support/TagFixtures.h"

namespace filetag::apetag {
namespace {

using namespace filetag::test;
using veko::P;

// GoogleTest builds a new fixture for each test, so each one has its own folder and file and sees
// no changes of another.
class APETag : public ::testing::Test {
protected:
  void SetUp() override {
    path = folder.file("song.ape");
    writeFile(path, apeBody());
  }
  void edit(const std::function<void(TagLib::APE::Tag&)>& change) {
    TagLib::APE::File file(path.c_str(), false);
    // The argument true creates an APE tag when the file has none, which is the case for the body
    // SetUp writes.
    change(*file.APETag(true));
    file.save();
  }
  void inspect(const std::function<void(const TagLib::APE::ItemListMap&)>& look) {
    TagLib::APE::File file(path.c_str(), false);
    // A failed ASSERT leaves only this helper: look is not called, but the calling test goes on.
    ASSERT_TRUE(file.APETag(false));
    look(file.APETag(false)->itemListMap());
  }
  void addBinary(const std::string& key, const std::string& value) {
    edit([&](TagLib::APE::Tag& t) {
      // The value goes in with its length because it can contain zero bytes. The last argument
      // marks the item as binary.
      t.setItem(key, TagLib::APE::Item(key, TagLib::ByteVector(value.data(), static_cast<unsigned int>(value.size())), true));
    });
  }
  // Each call opens a separate object on the same file, so a second one sees only what has been
  // saved.
  P<CAPETag> openTag() {
    P<CAPETag> tag = veko::makeP<CAPETag>(*uriOf(path));
    tag->open();
    return tag;
  }

  TempFolder folder;
  std::string path;
};

// TagLib would write a tag into a file of nothing but it, and never find
// it there again: the save is refused and the file left as it was.
TEST_F(APETag, ASaveTagLibCannotReadBackIsRefused) {
  writeFile(path, "");
  // Opening and editing work on the empty file; only the save throws.
  P<CAPETag> tag = openTag();
  tag->setTitle(u8("Lost"));
  EXPECT_THROW(tag->save(), veko::CFileError);
  EXPECT_EQ(readFile(path), "");
}

TEST_F(APETag, KeysOfOtherWritersMoveToOurs) {
  edit([](TagLib::APE::Tag& t) {
    t.addValue("TRACKNUMBER", "3");
    t.addValue("ALBUMARTIST", "Band");
    t.addValue("DATE", "2001");
  });
  P<CAPETag> tag = openTag();
  // The getters are tested before the save, so the values under the old keys must be readable
  // without the file being rewritten.
  EXPECT_EQ(show(tag->getTrackNumber()), "3");
  EXPECT_EQ(show(tag->getAlbumArtist()), "Band");
  tag->save();
  inspect([](const TagLib::APE::ItemListMap& items) {
    EXPECT_TRUE(items.contains("TRACK"));
    EXPECT_FALSE(items.contains("TRACKNUMBER"));
    EXPECT_TRUE(items.contains("ALBUM ARTIST"));
    EXPECT_TRUE(items.contains("YEAR"));
    EXPECT_FALSE(items.contains("DATE"));
  });
  EXPECT_EQ(show(openTag()->getYear()), "2001");
}

// With both keys present the getter prefers "TRACK", so 4 is read and not 3, and the save must
// leave "TRACKNUMBER" in the file.
TEST_F(APETag, NothingMovesOverAKeyThatIsThere) {
  edit([](TagLib::APE::Tag& t) {
    t.addValue("TRACKNUMBER", "3");
    t.addValue("TRACK", "4");
  });
  P<CAPETag> tag = openTag();
  EXPECT_EQ(show(tag->getTrackNumber()), "4");
  tag->save();
  inspect([](const TagLib::APE::ItemListMap& items) { EXPECT_TRUE(items.contains("TRACKNUMBER")); });
}

TEST_F(APETag, TrackAndYear) {
  P<CAPETag> tag = openTag();
  EXPECT_EQ(show(tag->getYear()), "");
  tag->setTrackNumber(u8("5/12"));
  // A year that is not a number reads back as empty, whereas the track above keeps its "5/12"
  // form.
  tag->setYear(u8("later"));
  EXPECT_EQ(show(tag->getTrackNumber()), "5/12");
  EXPECT_EQ(show(tag->getYear()), "");
  tag->setYear(u8("1977"));
  EXPECT_EQ(show(tag->getYear()), "1977");
}

TEST_F(APETag, PictureKeysAndTypesReadBackAsWritten) {
  P<CAPETag> tag = openTag();
  tag->addCoverArt(blockOf(jpegBytes()).get(), veko::CMimeType(u8("image/jpeg")), 0);
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 4);
  // Type 99 is outside the known range of 0 to 20. It is stored under the "other" key and so reads
  // back as 2.
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 99);
  ASSERT_EQ(tag->getCoverArtCount(), 3);
  EXPECT_EQ(tag->getCoverArt(0)->getType(), 0);
  EXPECT_EQ(tag->getCoverArt(1)->getType(), 4);
  EXPECT_EQ(tag->getCoverArt(2)->getType(), 2);
  tag->save();
  inspect([](const TagLib::APE::ItemListMap& items) {
    // TagLib's map is looked up by the upper-case key, while the item's own key keeps the spelling
    // it was written with. Both are tested, since a change of spelling would not show in the
    // lookup.
    EXPECT_EQ(items["COVER ART (FRONT)"].key().to8Bit(), "Cover Art (front)");
    EXPECT_EQ(items["COVER ART (OTHER ICN)"].key().to8Bit(), "Cover Art (other icn)");
    EXPECT_TRUE(items.contains("COVER ART (OTHER)"));
  });
}

TEST_F(APETag, AddingATypeThatIsThereReplacesItsItem) {
  P<CAPETag> tag = openTag();
  tag->addCoverArt(blockOf(jpegBytes()).get(), veko::CMimeType(u8("image/jpeg")), 0);
  // The type decides the key and a key holds one item, so the second picture takes the place of
  // the first although its format differs.
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 0);
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_EQ(bytesOf(tag->getCoverArt(0)->getData()), pngBytes());
  tag->removeCoverArt(0);
  EXPECT_EQ(tag->getCoverArtCount(), 0);
  EXPECT_FALSE(tag->getCoverArt(0));
}

TEST_F(APETag, ForeignPictureItems) {
  // A picture item holds a file name, a zero byte and then the image. The zero is built as a
  // string of length 1 because a "\0" literal would be read as empty.
  addBinary("cover art (Back)", "back.png" + std::string(1, '\0') + pngBytes());
  // Here the file name is empty and only the zero byte precedes the image. No name tells the MIME
  // type, and the picture is expected to report a correction, unlike the one named back.png.
  addBinary("Cover Art (Media)", std::string(1, '\0') + exifJpegBytes());
  P<CAPETag> tag = openTag();
  ASSERT_EQ(tag->getCoverArtCount(), 2);
  P<ICoverArt> back = tag->getCoverArt(0);
  EXPECT_EQ(back->getType(), 1);
  EXPECT_EQ(show(back->getMimeType().toString()), "image/png");
  EXPECT_FALSE(back->wasCorrected());
  EXPECT_EQ(bytesOf(back->getData()), pngBytes());
  P<ICoverArt> media = tag->getCoverArt(1);
  EXPECT_EQ(media->getType(), 6);
  EXPECT_EQ(show(media->getMimeType().toString()), "image/jpeg");
  EXPECT_TRUE(media->wasCorrected());
  EXPECT_FALSE(tag->getCoverArt(2));
  // Index 2 equals the count and is out of range: removing it must leave both pictures.
  tag->removeCoverArt(2);
  EXPECT_EQ(tag->getCoverArtCount(), 2);
}

TEST_F(APETag, SetDataDropsTheFileNameAndSetTypeMovesTheItem) {
  writeFile(folder.file("cover.jpg"), jpegBytes());
  P<CAPETag> tag = openTag();
  tag->addCoverArtFromUri(*uriOf(folder.file("cover.jpg")), 0);
  // getItem shows the item in the open tag, so the stored layout can be tested without a save.
  TagLib::ByteVector stored = tag->getItem("COVER ART (FRONT)").binaryData();
  EXPECT_EQ(std::string(stored.data(), stored.size()), "cover.jpg" + std::string(1, '\0') + jpegBytes());
  P<ICoverArt> picture = tag->getCoverArt(0);
  picture->setData(blockOf(pngBytes()).get());
  stored = tag->getItem("COVER ART (FRONT)").binaryData();
  // The old name ended in .jpg and would not fit the PNG bytes. It is dropped, but the zero byte
  // stays as the separator.
  EXPECT_EQ(std::string(stored.data(), stored.size()), std::string(1, '\0') + pngBytes());
  EXPECT_EQ(show(picture->getMimeType().toString()), "image/png");
  // The type lives in the item's key, so a new type means a new item: the front key must be gone,
  // the back key filled and the count still 1.
  picture->setType(1);
  EXPECT_TRUE(tag->getItem("COVER ART (FRONT)").isEmpty());
  EXPECT_FALSE(tag->getItem("COVER ART (BACK)").isEmpty());
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_EQ(tag->getCoverArt(0)->getType(), 1);
  tag->save();
  // Opening the file again shows that the moved item and its new bytes were really written.
  P<CAPETag> again = openTag();
  ASSERT_EQ(again->getCoverArtCount(), 1);
  EXPECT_EQ(bytesOf(again->getCoverArt(0)->getData()), pngBytes());
}

TEST_F(APETag, KeyNamesAndTypes) {
  EXPECT_STREQ(coverArtKeyName(0), "front");
  EXPECT_STREQ(coverArtKeyName(4), "other icn");
  EXPECT_STREQ(coverArtKeyName(20), "publisher logo");
  // Type 21 is the first one past the known names and gets the name for "other".
  EXPECT_STREQ(coverArtKeyName(21), "other");
  // Both "other icon" and the written form "other icn" mean type 4, and case does not matter.
  EXPECT_EQ(coverArtTypeOfKey("Cover Art (Other Icon)"), 4);
  EXPECT_EQ(coverArtTypeOfKey("COVER ART (COLORED FISH)"), 17);
  // A key without a name in parentheses, with another prefix or with an unknown name counts as
  // type 2.
  EXPECT_EQ(coverArtTypeOfKey("Cover Art"), 2);
  EXPECT_EQ(coverArtTypeOfKey("Picture (front)"), 2);
  EXPECT_EQ(coverArtTypeOfKey("Cover Art (spaceship)"), 2);
  // Each name written must lead back to its own type: 4 gives "Cover Art (other icn)", which gives
  // 4 again.
  for (int type = 0; type <= 20; ++type)
    EXPECT_EQ(coverArtTypeOfKey(TagLib::String("Cover Art (") + coverArtKeyName(type) + ")"), type) << type;
}

} // namespace
} // namespace filetag::apetag
