/*
 * Saves through links and onto special files with every playlist format and with the cue sheet
 * class itself, then looks at what became of the target. Each pairing of writer and target gets a
 * fresh name, the target is made before the save, and an exception is kept as text so that one
 * block can judge both outcomes. The names collected in made let the end of the test tell stray
 * files from expected ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/CPlaylistItem.h"
#include "support/ListTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/tests/support/SpecialFiles.h"

using namespace playlist;
using namespace playlist::test;
using veko::P;
using veko::test::SaveTarget;

namespace {

class SaveTargets : public TempFolder {};

} // namespace

// Every list writer and the cue sheet writer save through a link into the
// file it leads to, and refuse a FIFO, a socket or a link to /dev/null by
// name, leaving it as it is.
TEST_F(SaveTargets, EveryListWriterFollowsLinksAndRefusesSpecialFiles) {
  // A leading dot marks an extension saved through the factory; "sheet.cue" stands for CCueSheet
  // used directly and gets the plain ending ".cue".
  const std::vector<std::string> writers = {".m3u", ".m3u8", ".pls", ".wpl", ".xspf", ".xml", ".txt", ".cue", "sheet.cue"};
  std::vector<std::string> made;
  for (const std::string& writer : writers) {
    for (const SaveTarget& target : veko::test::saveTargets()) {
      SCOPED_TRACE(writer + " onto a " + target.name);
      // The running number keeps names apart, as in "t0.m3u", so no target is reused by a later
      // pairing.
      std::string name = "t" + std::to_string(made.size()) + (writer[0] == '.' ? writer : ".cue");
      made.push_back(name);
      ASSERT_TRUE(veko::test::makeSaveTarget(target.kind, path(name)));
      std::string error;
      try {
        if (writer[0] == '.') {
          P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
          list->addItem(createPlaylistItem(*uri("a.mp3"), u8("new"), 60).get());
          ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
        } else {
          cuesheet::CCueSheet sheet;
          P<cuesheet::ICueSheetTrack> track = sheet.addFile(*uri("a.wav"))->addTrack();
          track->setTitle(u8("new"));
          track->setIndexText(1, u8("00:00:00"));
          ASSERT_TRUE(sheet.save(*uri(name), true));
        }
      } catch (const veko::CException& e) {
        error = e.getMessage().toStdString();
      }
      // A target that is written through must load as a list with its one item; for the others the
      // error has to hold the full path and the reason.
      if (veko::test::isWrittenThrough(target.kind)) {
        EXPECT_EQ(error, "");
        std::string written = readFile(path(name + ".target"));
        EXPECT_NE(written.find("new"), std::string::npos) << written;
        EXPECT_TRUE(veko::test::isLeftAsItShould(target.kind, path(name), written));
        P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
        ASSERT_TRUE(back);
        EXPECT_EQ(countOf(*back), 1);
      } else {
        EXPECT_NE(error.find(path(name)), std::string::npos) << error;
        EXPECT_NE(error.find("no regular file"), std::string::npos) << error;
        EXPECT_TRUE(veko::test::isLeftAsItShould(target.kind, path(name), ""));
      }
    }
  }
  // Runs last, over the whole folder, so that leftovers of successful and of refused saves both
  // show up.
  EXPECT_EQ(veko::test::strayFiles(folder, made), std::vector<std::string>{});
}
