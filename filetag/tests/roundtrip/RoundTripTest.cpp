/*
 * Puts one tag file of each format through edit, save and reopen, and checks what comes back. Each
 * test runs once per row of the format table, on a fresh file in its own temporary folder, and the
 * row's flags decide which results are expected. Saved values are checked through a second tag
 * object opened on the same path, so they come from the file and not from the memory of the object
 * that wrote them. The last test overwrites the file with damaged bytes and accepts a refusal.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "roundtrip/FormatFixtures.h"
#include "support/TagFixtures.h"
#include "veko/base/Cast.h"

namespace filetag {
namespace {

using namespace filetag::test;
using veko::P;

class RoundTrip : public ::testing::TestWithParam<SFormatCase> {
protected:
  void SetUp() override {
    factory = veko::makeP<CFileTagFactory>();
    path = makeFixture(folder.path(), GetParam().format);
  }

  P<IFileTag> openTag() {
    P<IFileTag> tag = factory->createFileTag(*uriOf(path));
    EXPECT_TRUE(tag);
    return tag;
  }

  // Gives the same object as openTag, seen through its picture interface. The returned P is built
  // while the local tag still holds the object.
  P<ICoverArtFileTag> openPictures() {
    P<IFileTag> tag = openTag();
    return P<ICoverArtFileTag>(veko::castTo<ICoverArtFileTag>(tag.get()));
  }

  TempFolder folder;
  P<CFileTagFactory> factory;
  std::string path;
};

TEST_P(RoundTrip, EveryFieldIsSavedAndReadBack) {
  const SFormatCase& c = GetParam();
  {
    P<IFileTag> tag = openTag();
    ASSERT_TRUE(tag);
    // The Wave title stays within Latin-1: ï is U+00EF, while the snowman is U+2603 and lies
    // outside it.
    tag->setTitle(u8(c.format == Format::Wave ? "Tïtle" : "Tïtle ☃"));
    tag->setArtist(u8("The Artist"));
    tag->setAlbum(u8("An Album"));
    tag->setAlbumArtist(u8("Various"));
    tag->setGenre(u8("Rock"));
    tag->setComment(u8("A comment"));
    tag->setTrackNumber(u8("3/12"));
    tag->setYear(u8("2005"));
    ASSERT_NO_THROW(tag->save());
    // The writing tag is closed and leaves scope before the path is opened again.
    tag->close();
  }
  P<IFileTag> tag = openTag();
  ASSERT_TRUE(tag);
  EXPECT_EQ(show(tag->getTitle()), c.format == Format::Wave ? "Tïtle" : "Tïtle ☃");
  EXPECT_EQ(show(tag->getArtist()), "The Artist");
  // The album setters ran for Wave too; a format that doesn't keep these fields must accept them
  // and read back empty strings.
  EXPECT_EQ(show(tag->getAlbum()), c.album ? "An Album" : "");
  EXPECT_EQ(show(tag->getAlbumArtist()), c.album ? "Various" : "");
  EXPECT_EQ(show(tag->getGenre()), "Rock");
  EXPECT_EQ(show(tag->getComment()), "A comment");
  EXPECT_EQ(show(tag->getTrackNumber()), "3/12");
  EXPECT_EQ(show(tag->getYear()), "2005");
}

TEST_P(RoundTrip, ASecondSaveOnTheSameTagWritesAgain) {
  P<IFileTag> tag = openTag();
  ASSERT_TRUE(tag);
  tag->setTitle(u8("First"));
  ASSERT_NO_THROW(tag->save());
  tag->setArtist(u8("Second"));
  ASSERT_NO_THROW(tag->save());
  EXPECT_EQ(show(tag->getTitle()), "First");
  // Drops the first tag before the file is reopened. The title must survive the second save, which
  // changed only the artist.
  tag = nullptr;
  P<IFileTag> again = openTag();
  EXPECT_EQ(show(again->getTitle()), "First");
  EXPECT_EQ(show(again->getArtist()), "Second");
}

TEST_P(RoundTrip, ASaveThatCannotWriteReportsIt) {
  P<IFileTag> tag = openTag();
  ASSERT_TRUE(tag);
  tag->setTitle(u8("Saved"));
  // This save has to work first, so that the later failure can be put down to the folder standing
  // at the path.
  ASSERT_NO_THROW(tag->save());
  tag->setTitle(u8("Locked"));
  // In place of the file a folder: nothing can write it, not even root.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  EXPECT_THROW(tag->save(), veko::CException);
}

TEST_P(RoundTrip, PicturesAreAddedReadReplacedAndRemoved) {
  const SFormatCase& c = GetParam();
  if (!c.pictures) GTEST_SKIP();
  {
    P<ICoverArtFileTag> tag = openPictures();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->getCoverArtCount(), 0);
    // The back picture (PNG, type 1) goes in before the front one (JPEG, type 0), so a format that
    // reorders shows it: in M4a the JPEG moves from index 1 to index 0.
    tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 1);
    tag->addCoverArt(blockOf(jpegBytes()).get(), veko::CMimeType(u8("image/jpeg")), 0);
    ASSERT_EQ(tag->getCoverArtCount(), 2);
    tag->save();
  }
  P<ICoverArtFileTag> tag = openPictures();
  ASSERT_EQ(tag->getCoverArtCount(), 2);
  // Stored order: MP4 puts a front cover first, APE lists its keys sorted
  // (back before front); the others keep the order they were added in.
  int front = -1;
  for (int i = 0; i < 2; ++i) {
    P<ICoverArt> picture = tag->getCoverArt(i);
    ASSERT_TRUE(picture);
    std::string data = bytesOf(picture->getData());
    bool isJpeg = data == jpegBytes();
    EXPECT_TRUE(isJpeg || data == pngBytes()) << i;
    EXPECT_EQ(show(picture->getMimeType().toString()), isJpeg ? "image/jpeg" : "image/png");
    EXPECT_FALSE(picture->wasCorrected());
    if (c.pictureTypes) {
      EXPECT_EQ(picture->getType(), isJpeg ? 0 : 1);
    }
    if (isJpeg) front = i;
  }
  if (c.format == Format::M4a) {
    EXPECT_EQ(front, 0);
    EXPECT_EQ(tag->getCoverArt(0)->getType(), 0);
    // The PNG was added with type 1 but reads back as 2, because M4a doesn't store the type.
    EXPECT_EQ(tag->getCoverArt(1)->getType(), 2);
  }
  // With two pictures the valid indexes are 0 and 1; one past the end and a negative index both
  // give null.
  EXPECT_FALSE(tag->getCoverArt(2));
  EXPECT_FALSE(tag->getCoverArt(-1));

  if (c.pictureChanges) {
    // The JPEG is picked by the index found above, since its place depends on the format. The
    // change goes through the picture object alone and reaches the file with the tag's save; type
    // 5 differs from both types used so far.
    P<ICoverArt> picture = tag->getCoverArt(front);
    picture->setData(blockOf(gifBytes()).get());
    picture->setType(5);
    tag->save();
    tag = openPictures();
    ASSERT_EQ(tag->getCoverArtCount(), 2);
    bool found = false;
    for (int i = 0; i < 2; ++i) {
      P<ICoverArt> changed = tag->getCoverArt(i);
      // Searched by content, so the check doesn't depend on where the changed picture is stored.
      if (bytesOf(changed->getData()) != gifBytes()) continue;
      found = true;
      EXPECT_EQ(changed->getType(), 5);
    }
    EXPECT_TRUE(found);
  }

  // Index 2 is past the end, so this removal must change nothing; removing index 0 then takes the
  // count from 2 to 1.
  tag->removeCoverArt(2);
  EXPECT_EQ(tag->getCoverArtCount(), 2);
  tag->removeCoverArt(0);
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  tag->save();
  tag = openPictures();
  EXPECT_EQ(tag->getCoverArtCount(), 1);
}

TEST_P(RoundTrip, PicturesFromFiles) {
  if (!GetParam().pictures) GTEST_SKIP();
  writeFile(folder.file("cover.jpg"), jpegBytes());
  writeFile(folder.file("empty.png"), "");
  // Holds valid JPEG bytes, so the refusal expected below comes from the extension and not from
  // the content.
  writeFile(folder.file("cover.qqzzq"), jpegBytes());
  P<ICoverArtFileTag> tag = openPictures();
  tag->addCoverArtFromUri(*uriOf(folder.file("cover.jpg")), 0);
  EXPECT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_NO_THROW(tag->addCoverArtFromUri(*uriOf(folder.file("empty.png")), 1));
  EXPECT_THROW(tag->addCoverArtFromUri(*uriOf(folder.file("cover.qqzzq")), 1), veko::CException);
  EXPECT_THROW(tag->addCoverArtFromUri(*uriOf(folder.file("missing.jpg")), 1), veko::CException);
  // The empty file is passed over silently while the other two throw, and none of the three may
  // leave a picture behind: the count is still 1.
  EXPECT_EQ(tag->getCoverArtCount(), 1);
  tag->save();
  tag = openPictures();
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_EQ(bytesOf(tag->getCoverArt(0)->getData()), jpegBytes());
}

// Damaged files: an error or an empty tag, never a crash.
TEST_P(RoundTrip, TruncatedAndRandomFilesAreSurvived) {
  std::string whole = readFile(path);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(3000, '\0');
  for (char& b : noise) b = static_cast<char>(random());
  // Cuts at half, 40 and 5 bytes, pure noise, an empty file, and the real first 12 bytes followed
  // by noise, which keeps the start of the file genuine while the rest is garbage.
  const std::string bodies[] = {whole.substr(0, whole.size() / 2), whole.substr(0, 40), whole.substr(0, 5), noise,
                                std::string(), whole.substr(0, 12) + noise};
  for (const std::string& body : bodies) {
    writeFile(path, body);
    try {
      P<IFileTag> tag = factory->createFileTag(*uriOf(path));
      ASSERT_TRUE(tag);
      tag->getTitle();
      tag->getTrackNumber();
      tag->getYear();
      tag->getAlbumArtist();
      // Null for a tag without pictures; otherwise a plain pointer, valid as long as tag holds the
      // object.
      if (auto* pictures = veko::castTo<ICoverArtFileTag>(tag.get())) {
        for (int i = 0; i < pictures->getCoverArtCount(); ++i) {
          if (P<ICoverArt> picture = pictures->getCoverArt(i)) picture->getData();
        }
      }
      tag->setTitle(u8("x"));
      // Saving over damaged content is tried as well. Only CException counts as a refusal; another
      // exception type would fail the test.
      tag->save();
    } catch (const veko::CException&) {
      // Refused: as good as an empty tag.
    }
  }
}

// The row's name becomes the test's suffix, as in Formats/RoundTrip.PicturesFromFiles/M4a, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(Formats),
                         [](const ::testing::TestParamInfo<SFormatCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace filetag
