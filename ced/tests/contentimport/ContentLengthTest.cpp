// The lengths of dropped audio files. Each file is opened as the format its
// extension names, which spares probing a tagged file among every format;
// a file that is not what its name says still gets the length of what it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentpage/ContentTestSupport.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "support/TagFixtures.h"

namespace {

using contenttest::PageFixture;
using filetag::test::AudioKind;
using filetag::test::TempFolder;

class ContentLength : public PageFixture {
protected:
  TempFolder folder;
};

TEST_F(ContentLength, DroppedAudioGetsTheLengthOfWhatItIs) {
  const struct {
    AudioKind kind;
    const char* name;
  } cases[] = {
      {AudioKind::Mp3, "song.mp3"},          {AudioKind::Flac, "song.flac"},
      {AudioKind::Vorbis, "song.ogg"},       {AudioKind::M4a, "song.m4a"},
      {AudioKind::Wma, "song.wma"},          {AudioKind::Flac, "flac named.mp3"},
      {AudioKind::Mp3, "mp3 named.flac"},    {AudioKind::Vorbis, "vorbis named.m4a"},
      {AudioKind::M4a, "m4a named.MP3"},
  };
  page->setContent(ced::CContent::create().get());
  wxArrayString dropped;
  for (const auto& c : cases) {
    const std::string path = folder.file(c.name);
    filetag::test::encodeAudio(path, c.kind, 3.0);
    dropped.push_back(wxString::FromUTF8(path));
  }
  page->importPaths(dropped);
  ASSERT_EQ(page->getTable()->GetNumberRows(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(page->getTable()->getEntry(int(i))->getDuration(), 3.0, 0.1) << cases[i].name;
  }
}

} // namespace
