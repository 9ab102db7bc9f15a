/*
 * Checks the Xiph comment tags of FLAC, Vorbis and Opus files against TagLib as an independent
 * reader and writer. A test typically puts fields or pictures into a fresh copy of an audio file
 * through TagLib, opens it with the factory's tag, changes something, and then looks at the tag or
 * reads the file again through TagLib. The tests run once for each format. Pictures take two
 * routes, since FLAC keeps them in metadata blocks and the Ogg formats inside the comment.
 */
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "support/TagFixtures.h"
#include "veko/base/Cast.h"

namespace filetag {
namespace {

using namespace filetag::test;
using veko::P;

// The name becomes the suffix of the test's name; flac selects the picture route and must agree
// with kind.
struct SXiphCase {
  const char* name;
  AudioKind kind;
  bool flac;
};

// The comment of the file through TagLib alone, as another writer sees it.
class CForeignComment {
public:
  // The typed pointer is needed to reach the comment, which the TagLib::File base does not offer
  // in this form. The file owns the comment, so the raw pointer is valid just as long as this
  // object lives.
  CForeignComment(const std::string& path, AudioKind kind) {
    if (kind == AudioKind::Flac) {
      auto* f = new TagLib::FLAC::File(path.c_str());
      // The true creates the comment if the FLAC file has none.
      comment = f->xiphComment(true);
      file.reset(f);
    } else if (kind == AudioKind::Vorbis) {
      auto* f = new TagLib::Vorbis::File(path.c_str());
      comment = f->tag();
      file.reset(f);
    } else {
      auto* f = new TagLib::Ogg::Opus::File(path.c_str());
      comment = f->tag();
      file.reset(f);
    }
  }
  TagLib::Ogg::XiphComment* operator->() { return comment; }
  const TagLib::StringList& values(const char* name) {
    // Gives a missing field a list that outlives the call, as the result is a reference. For a
    // field that exists, the reference points into the comment and must not outlive this object.
    static const TagLib::StringList none;
    auto found = comment->fieldListMap().find(name);
    return found == comment->fieldListMap().end() ? none : found->second;
  }
  void save() { file->save(); }

private:
  std::unique_ptr<TagLib::File> file;
  TagLib::Ogg::XiphComment* comment = nullptr;
};

class XiphTag : public ::testing::TestWithParam<SXiphCase> {
protected:
  // GoogleTest builds a new fixture for each test, so every test and format edits a file in a
  // folder of its own.
  void SetUp() override {
    path = copyOfAudio(folder.path(), GetParam().kind);
    factory = veko::makeP<CFileTagFactory>();
  }
  // The foreign file is saved and closed on return, so a tag opened afterwards sees the finished
  // change.
  void edit(const std::function<void(CForeignComment&)>& change) {
    CForeignComment comment(path, GetParam().kind);
    change(comment);
    comment.save();
  }
  P<ICoverArtFileTag> openTag() {
    P<IFileTag> tag = factory->createFileTag(*uriOf(path));
    return P<ICoverArtFileTag>(veko::castTo<ICoverArtFileTag>(tag.get()));
  }
  // For the Ogg formats only. FAIL() returns from this function but not from its caller.
  void addPicture(CForeignComment& comment, const std::string& mime, const std::string& bytes, int id3Type) {
    auto* picture = new TagLib::FLAC::Picture();
    picture->setMimeType(mime);
    picture->setData(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())));
    picture->setType(static_cast<TagLib::FLAC::Picture::Type>(id3Type));
    if (GetParam().flac) {
      // FLAC keeps pictures as metadata blocks of the file.
      FAIL() << "use editFlacPictures";
    }
    // The comment takes ownership of the picture.
    comment->addPicture(picture);
  }
  // Leaves the type at TagLib's default for FLAC and sets 3 for the Ogg formats, so a test that
  // compares types should set them itself. New pictures are added behind those already there.
  void addPictures(const std::vector<std::pair<std::string, std::string>>& pictures) {
    if (GetParam().flac) {
      TagLib::FLAC::File file(path.c_str());
      for (const auto& [mime, bytes] : pictures) {
        auto* picture = new TagLib::FLAC::Picture();
        picture->setMimeType(mime);
        picture->setData(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())));
        file.addPicture(picture);
      }
      file.save();
    } else {
      edit([&](CForeignComment& comment) {
        for (const auto& [mime, bytes] : pictures) addPicture(comment, mime, bytes, 3);
      });
    }
  }

  // Declared first and so destroyed last: the files are removed after the factory has been
  // released.
  TempFolder folder;
  std::string path;
  P<CFileTagFactory> factory;
};

// The old field is read when TRACKNUMBER is missing, but writing goes to TRACKNUMBER and removes
// TRACKNUM, so the two cannot disagree afterwards.
TEST_P(XiphTag, TrackNumberFallsBackToTracknumAndMovesToTracknumber) {
  edit([](CForeignComment& c) { c->addField("TRACKNUM", "7"); });
  P<ICoverArtFileTag> tag = openTag();
  EXPECT_EQ(show(tag->getTrackNumber()), "7");
  tag->setTrackNumber(u8("8"));
  tag->save();
  CForeignComment after(path, GetParam().kind);
  EXPECT_TRUE(after.values("TRACKNUM").isEmpty());
  // An ASSERT, because front() on an empty list below would be undefined.
  ASSERT_EQ(after.values("TRACKNUMBER").size(), 1u);
  EXPECT_EQ(after.values("TRACKNUMBER").front().to8Bit(true), "8");
}

TEST_P(XiphTag, DateWinsOverYearAndAnEmptyYearRemovesBoth) {
  edit([](CForeignComment& c) {
    c->addField("DATE", "2019", false);
    // The false appends instead of replacing, so YEAR holds both 1990 and 1991, and the test shows
    // that setting the year removes every value.
    c->addField("YEAR", "1990", false);
    c->addField("YEAR", "1991", false);
  });
  P<ICoverArtFileTag> tag = openTag();
  EXPECT_EQ(show(tag->getYear()), "2019");
  tag->setYear(u8("2020"));
  tag->save();
  {
    CForeignComment after(path, GetParam().kind);
    EXPECT_TRUE(after.values("YEAR").isEmpty());
    EXPECT_EQ(after.values("DATE").front().to8Bit(true), "2020");
  }
  tag = openTag();
  tag->setYear(u8(""));
  tag->save();
  CForeignComment after(path, GetParam().kind);
  EXPECT_TRUE(after.values("YEAR").isEmpty());
  EXPECT_TRUE(after.values("DATE").isEmpty());
}

TEST_P(XiphTag, EmptyAlbumArtistAndTrack) {
  edit([](CForeignComment& c) {
    c->addField("ALBUMARTIST", "A");
    c->addField("TRACKNUMBER", "2");
  });
  P<ICoverArtFileTag> tag = openTag();
  tag->setAlbumArtist(u8(""));
  tag->setTrackNumber(u8(""));
  tag->save();
  CForeignComment after(path, GetParam().kind);
  // FLAC removes the fields; the Ogg formats store the empty text, which
  // TagLib's comment does not keep either.
  EXPECT_TRUE(after.values("ALBUMARTIST").isEmpty());
  EXPECT_TRUE(after.values("TRACKNUMBER").isEmpty());
  // Reads through a newly opened tag, so the answer comes from the file and not from values the
  // first tag kept.
  EXPECT_TRUE(openTag()->getAlbumArtist().isEmpty());
}

// TagLib keeps the order in which the values were added, so "One" is the first in the file.
TEST_P(XiphTag, SeveralValuesGiveTheFirst) {
  edit([](CForeignComment& c) {
    c->addField("ALBUMARTIST", "One", false);
    c->addField("ALBUMARTIST", "Two", false);
  });
  EXPECT_EQ(show(openTag()->getAlbumArtist()), "One");
}

TEST_P(XiphTag, AWordForAMimeTypeIsRepairedInTheTag) {
  // The type is wrong twice: it is not a full MIME type, and the bytes are a PNG. The expected
  // image/png can therefore only come from looking at the data.
  addPictures({{"jpeg", pngBytes()}});
  P<ICoverArtFileTag> tag = openTag();
  ASSERT_EQ(tag->getCoverArtCount(), 1);
  P<ICoverArt> first = tag->getCoverArt(0);
  EXPECT_TRUE(first->wasCorrected());
  EXPECT_EQ(show(first->getMimeType().toString()), "image/png");
  // A second object for the same picture finds the type already repaired and has nothing to
  // correct. That is why the first object is kept above and asked before this call.
  EXPECT_FALSE(tag->getCoverArt(0)->wasCorrected());
  EXPECT_EQ(show(tag->getCoverArt(0)->getMimeType().toString()), "image/png");
  addPictures({});
}

TEST_P(XiphTag, AChangeLandsOnItsOwnPictureAndKeepsTheOrder) {
  addPictures({{"image/png", pngBytes()}, {"image/jpeg", jpegBytes()}, {"image/gif", gifBytes()}});
  P<ICoverArtFileTag> tag = openTag();
  ASSERT_EQ(tag->getCoverArtCount(), 3);
  // This object is held across both changes, so it has to keep finding its picture after the
  // content it was opened with is gone.
  P<ICoverArt> second = tag->getCoverArt(1);
  second->setType(9);
  // The test's own block is gone after this statement, yet the expectations below read its bytes
  // back from the tag.
  second->setData(blockOf(exifJpegBytes()).get());
  ASSERT_EQ(tag->getCoverArtCount(), 3);
  // The neighbours have different content, so a change written to the wrong index or a changed
  // order would show here.
  EXPECT_EQ(bytesOf(tag->getCoverArt(0)->getData()), pngBytes());
  EXPECT_EQ(bytesOf(tag->getCoverArt(1)->getData()), exifJpegBytes());
  EXPECT_EQ(tag->getCoverArt(1)->getType(), 9);
  EXPECT_EQ(bytesOf(tag->getCoverArt(2)->getData()), gifBytes());
  // The object finds its picture again by its new content.
  second->setType(10);
  EXPECT_EQ(tag->getCoverArt(1)->getType(), 10);
}

// An Ogg picture object looks its picture up by content, which cannot tell equal pictures apart.
// The change made through index 0 therefore ends up at index 1.
TEST_P(XiphTag, OfTwoIdenticalPicturesTheLaterOneChanges) {
  if (GetParam().flac) GTEST_SKIP() << "FLAC picture objects work on the block itself";
  addPictures({{"image/png", pngBytes()}, {"image/png", pngBytes()}});
  P<ICoverArtFileTag> tag = openTag();
  tag->getCoverArt(0)->setType(6);
  EXPECT_EQ(tag->getCoverArt(0)->getType(), 0);
  EXPECT_EQ(tag->getCoverArt(1)->getType(), 6);
}

// With one picture the valid index is 0 alone: 1 lies just past the end and -1 before it. Removal
// ignores both, and getCoverArt gives null.
TEST_P(XiphTag, RemovingOutsideTheListChangesNothing) {
  addPictures({{"image/png", pngBytes()}});
  P<ICoverArtFileTag> tag = openTag();
  tag->removeCoverArt(1);
  tag->removeCoverArt(-1);
  EXPECT_EQ(tag->getCoverArtCount(), 1);
  EXPECT_FALSE(tag->getCoverArt(1));
  tag->removeCoverArt(0);
  EXPECT_EQ(tag->getCoverArtCount(), 0);
}

TEST_P(XiphTag, AClosedTagReadsEmpty) {
  P<ICoverArtFileTag> tag = openTag();
  // Not saved before the close, so the empty title below shows that the pending value is dropped
  // too.
  tag->setTitle(u8("x"));
  tag->close();
  EXPECT_FALSE(tag->isOpen());
  EXPECT_TRUE(tag->getTitle().isEmpty());
  EXPECT_EQ(tag->getCoverArtCount(), 0);
  // Adding to a closed tag is ignored without an exception; the count stays 0.
  tag->addCoverArt(blockOf(pngBytes()).get(), veko::CMimeType(u8("image/png")), 0);
  EXPECT_EQ(tag->getCoverArtCount(), 0);
  // The capabilities are still reported after closing, and the value is the same for all three
  // formats.
  EXPECT_EQ(tag->getCaps(), 0x3FF);
}

const SXiphCase XiphCases[] = {{"Flac", AudioKind::Flac, true},
                               {"Vorbis", AudioKind::Vorbis, false},
                               {"Opus", AudioKind::Opus, false}};

// Test names end in the case's name, as in Formats/XiphTag.AClosedTagReadsEmpty/Opus; GoogleTest
// needs these to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Formats, XiphTag, ::testing::ValuesIn(XiphCases),
                         [](const ::testing::TestParamInfo<SXiphCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace filetag
