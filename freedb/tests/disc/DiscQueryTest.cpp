#include <gtest/gtest.h>

#include <cstdlib>

#include "freedb/CFreeDBQueryCommand.h"
#include "veko/uri/CURI.h"

namespace freedb {
namespace {

using veko::String;

veko::P<CFreeDBQueryCommand> command(const CFreeDBDiscInfo& disc) {
  ::unsetenv("http_proxy");
  ::unsetenv("BRINDLEX_CDDB_PROXY");
  auto server = veko::CURI::create(String::fromLiteral("http://127.0.0.1:1/"));
  return veko::makeP<CFreeDBQueryCommand>(disc, String::fromLiteral("Brindlex"), String::fromLiteral("2.1.0"),
                                          nullptr, server.get());
}


TEST(DiscInfo, OneTrackId) {
  CFreeDBDiscInfo disc;
  disc.addTrack(0, 150, 33000);
  EXPECT_EQ(disc.getDiscId(), -1);
  EXPECT_EQ(static_cast<uint32_t>(disc.computeDiscId()), 0x0201b801u);
  EXPECT_EQ(disc.getTrackOffset(0), 150);
  EXPECT_EQ(disc.getDiscLength(), 440);
  EXPECT_EQ(disc.getTrackOffset(5), 0);
}

TEST(DiscInfo, ThreeTrackIdAndBody) {
  CFreeDBDiscInfo disc;
  disc.addTrack(0, 150, 17850);
  disc.addTrack(17850, 0, 17000);
  disc.addTrack(34850, 0, 15700);
  EXPECT_EQ(static_cast<uint32_t>(disc.computeDiscId()), 0x1802a203u);
  EXPECT_EQ(disc.getDiscLength(), 674);
  std::string body = makeQueryBody(disc, String::fromLiteral("Brindlex"), String::fromLiteral("2.1.0"));
  EXPECT_EQ(body, "cmd=cddb+query+1802a203+3+150+18000+35000+674&hello=anon+anon+Brindlex+2.1.0&proto=6");
}

TEST(DiscInfo, NoTracksGiveZeros) {
  CFreeDBDiscInfo disc;
  EXPECT_EQ(disc.computeDiscId(), 0);
  EXPECT_EQ(disc.getDiscLength(), 0);
}

// The numbers come from the burning engine; anything that is no table of
// contents of a disc is refused before it reaches the id's arithmetic.
TEST(DiscInfo, TracksOutsideADiscAreRefused) {
  const struct {
    int32_t start, pregap, length;
  } refused[] = {
      {-1, 150, 33000},       {0, -1, 33000},  {0, 150, -1},
      {CFreeDBDiscInfo::MaxFrames + 1, 0, 1}, {0, CFreeDBDiscInfo::MaxFrames + 1, 1},
      {0, 150, CFreeDBDiscInfo::MaxFrames + 1}, {-1207959551, -939524085, 550},
  };
  for (const auto& t : refused) {
    CFreeDBDiscInfo disc;
    EXPECT_THROW(disc.addTrack(t.start, t.pregap, t.length), veko::CInvalidArgError) << t.start << " " << t.length;
    EXPECT_EQ(disc.getTrackCount(), 0);
  }
  CFreeDBDiscInfo full;
  for (int32_t i = 0; i < CFreeDBDiscInfo::MaxTracks; ++i) full.addTrack(i * 3000, i == 0 ? 150 : 0, 3000);
  EXPECT_THROW(full.addTrack(99 * 3000, 0, 3000), veko::CInvalidArgError) << "a hundredth track";
  EXPECT_EQ(full.computeDiscId() & 0xff, 99);
  CFreeDBDiscInfo longest;
  longest.addTrack(0, CFreeDBDiscInfo::MaxFrames, CFreeDBDiscInfo::MaxFrames);
  longest.addTrack(CFreeDBDiscInfo::MaxFrames, 0, CFreeDBDiscInfo::MaxFrames);
  longest.computeDiscId();
  EXPECT_EQ(longest.getDiscId() & 0xff, 2);
}

// A first pregap past the lead-out leaves no playing time, never a negative
// one that would run into the checksum byte of the id.
TEST(DiscInfo, PlayingTimeIsNeverNegative) {
  CFreeDBDiscInfo disc;
  disc.addTrack(0, 30000, 3000);
  disc.addTrack(3000, 0, 3000);
  disc.computeDiscId();
  EXPECT_EQ(disc.getDiscLength(), 0);
  EXPECT_EQ(static_cast<uint32_t>(disc.getDiscId()) & 0x00ffff00u, 0u);
  EXPECT_EQ(cddbDiscId({30000}, 150) & 0x00ffff00u, 0u);
}

TEST(DiscInfo, AssignCopiesEverything) {
  CFreeDBDiscInfo disc, copy;
  disc.addTrack(0, 150, 33000);
  disc.computeDiscId();
  copy.assign(disc);
  EXPECT_EQ(copy.getDiscId(), disc.getDiscId());
  EXPECT_EQ(copy.getTrackCount(), 1);
  EXPECT_EQ(copy.getTrackOffset(0), 150);
}

TEST(QueryCommand, IdIsComputedBeforeTheQuery) {
  CFreeDBDiscInfo disc;
  disc.addTrack(0, 150, 33000);
  auto c = command(disc);
  EXPECT_EQ(c->getResultKind(), CFreeDBQueryCommand::Running);
  EXPECT_EQ(disc.getDiscId(), -1); // the caller's copy is left alone
}

TEST(QueryCommand, HelloValuesAreFormEncoded) {
  EXPECT_EQ(makeHelloTail(String::fromUTF8("My Player&x=1"), String::fromLiteral("2.1 beta")),
            "&hello=anon+anon+My+Player%26x%3D1+2.1+beta&proto=6");
}

struct SReplyCase {
  const char* reply;
  int32_t kind;
  int32_t matches;
  const char* error;
};

TEST(QueryCommand, ReplyCodes) {
  const SReplyCase cases[] = {
      {"", -1, 0, "The server returned an empty message"},
      {"202 No match for disc ID 0201b801.\r\n", 1, 0, ""},
      {"200 rock 7a0b1c0d Some Artist / Some Title\r\n", 2, 1, ""},
      {"200 rock 7a0b1c0d Some Artist / Some Title", 2, 1, ""},
      {"200 rock\r\n", -1, 0, "The server returned an invalid reply."},
      {"200 rock zz Title\r\n", -1, 0, "The server returned an invalid reply."},
      {"210 Found exact matches\r\nrock 1 A / B\r\nmisc 2 C / D\r\n.\r\n", 2, 2, ""},
      {"211 close\r\nrock 1 A / B\r\nmisc 2 C / D\r\njazz 3 E / F\r\n.\r\n", 3, 3, ""},
      {"211 close\n", 3, 0, ""},
      {"211 close", -1, 0, "The server returned an invalid reply."},
      {"211 close\nrock 1 A / B\nbroken\n.\n", -1, 1, "The server returned an invalid reply."},
      {"403 Database entry is corrupt\r\n", -1, 0, "The server returned an invalid reply."},
      {"201 odd\r\n", -1, 0, "The server returned an error message (code 201)."},
      {"299 odd\r\n", -1, 0, "The server returned an error message (code 299)."},
      {"500 Command syntax error\r\n", -1, 0, "The server returned an invalid reply."},
      {"hello", -1, 0, "The resultcode could not be parsed: (Messgae hello)."},
  };
  CFreeDBDiscInfo disc;
  auto c = command(disc);
  for (const auto& k : cases) {
    c->parseReplyText(k.reply);
    EXPECT_EQ(c->getResultKind(), k.kind) << k.reply;
    EXPECT_EQ(c->getMatchCount(), k.matches) << k.reply;
    EXPECT_EQ(c->getErrorText().toStdString(), k.error) << k.reply;
  }
}

TEST(QueryCommand, MatchLineFields) {
  CFreeDBDiscInfo disc;
  auto c = command(disc);
  c->parseReplyText("200 rock 7a0b1c0d Some Artist / Some Title\r\n");
  auto m = c->getMatch(0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getCategory().toStdString(), "rock");
  EXPECT_EQ(m->getDiscId(), 0x7a0b1c0du);
  EXPECT_EQ(m->getTitle().toStdString(), "Some Artist / Some Title");
  EXPECT_FALSE(c->getMatch(1));
  EXPECT_FALSE(c->getMatch(-1));
}

} // namespace
} // namespace freedb
