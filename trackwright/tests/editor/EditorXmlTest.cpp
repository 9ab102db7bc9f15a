/*
 * Feeds small XML texts to readEditorTracks and checks what comes back: tracks with their times
 * and URIs, modifiers with their kinds and values, the speed, resample and stretch products, and
 * the texts of refusals. The helpers wrap a fragment in just enough XML, read hands it to the
 * reader, and trackAt picks a CTrack out of the result, so a case spells out only what it is
 * about. Modifier kinds and factor products run as parameterized suites over tables, while
 * refusals run as loops that catch CParseError and search its message. The last fixture changes
 * the locale of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "trackwright/editor/CTrack.h"
#include "trackwright/editor/CTrackModifier.h"
#include "trackwright/editor/EditorXml.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"

using namespace trackwright;

namespace {

veko::P<veko::IArray> read(const std::string& text) { return readEditorTracks(veko::String::fromUTF8(text)); }

// The reference holds no count of its own, so a test keeps the array in a local for as long as it
// uses the track.
CTrack& trackAt(veko::IArray& tracks, int32_t index) { return *veko::castTo<CTrack>(tracks.getAt(index)); }

std::string oneTrack(const std::string& inner) { return "<Editor><Tracks><Track>" + inner + "</Track></Tracks></Editor>"; }

// Puts the fragment directly below Modifier, the level at which the reader looks for the kind
// elements, Timestamp and Duration.
std::string modifier(const std::string& inner) { return oneTrack("<Modifiers><Modifier>" + inner + "</Modifier></Modifiers>"); }

} // namespace

// The root's odd name and the Other element between the tracks are deliberate: neither may change
// the count or the order of the tracks.
TEST(EditorTracksTest, ReadsTracksInOrderWithTheirTimesAndUri) {
  auto tracks = read(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><Anything><Tracks>"
      "<Track><TrackStart>1.5</TrackStart><SourceStartTime>2.25</SourceStartTime>"
      "<SourceEndTime>12.75</SourceEndTime><Uri>/music/a.wav</Uri></Track>"
      "<Other/><Track><TrackStart>20</TrackStart><Uri>file:///music/b.wav</Uri></Track>"
      "</Tracks></Anything>");
  ASSERT_EQ(2, tracks->getCount());
  CTrack& a = trackAt(*tracks, 0);
  EXPECT_DOUBLE_EQ(1.5, a.getTrackStart());
  EXPECT_DOUBLE_EQ(2.25, a.getSourceStartTime());
  EXPECT_DOUBLE_EQ(12.75, a.getSourceEndTime());
  // The duration is derived, not read: 12.75 - 2.25 = 10.5.
  EXPECT_DOUBLE_EQ(10.5, a.getSourceDuration());
  ASSERT_TRUE(a.getUri());
  EXPECT_EQ("/music/a.wav", a.getUri()->getPath().toStdString());
  CTrack& b = trackAt(*tracks, 1);
  EXPECT_DOUBLE_EQ(20.0, b.getTrackStart());
  // The second track has no SourceEndTime, and an absent time reads as 0. Its URI carries a scheme
  // while the first is a bare path; both must give a plain path.
  EXPECT_DOUBLE_EQ(0.0, b.getSourceEndTime());
  EXPECT_EQ("/music/b.wav", b.getUri()->getPath().toStdString());
}

TEST(EditorTracksTest, EmptyListsAndDefaults) {
  // Three ways to have no tracks: no Tracks element, an empty one, and one without a Track child.
  // Each gives an empty array rather than null or an exception.
  EXPECT_EQ(0, read("<Root/>")->getCount());
  EXPECT_EQ(0, read("<Root><Tracks/></Root>")->getCount());
  EXPECT_EQ(0, read("<Root><Tracks><NoTrack/></Tracks></Root>")->getCount());

  // Text that is no number and an empty element both fall back to 0 instead of being refused. That
  // differs from text such as NaN or -1, which does read as a number and is then refused for its
  // range.
  auto tracks = read(oneTrack("<TrackStart>abc</TrackStart><SourceStartTime></SourceStartTime>"));
  ASSERT_EQ(1, tracks->getCount());
  CTrack& t = trackAt(*tracks, 0);
  EXPECT_EQ(0.0, t.getTrackStart());
  EXPECT_EQ(0.0, t.getSourceStartTime());
  EXPECT_EQ(0.0, t.getSourceEndTime());
  EXPECT_EQ(0, t.getModifierCount());
  // A track without a Uri element may give either null or an empty URI; the test accepts both, so
  // callers have to handle both.
  EXPECT_TRUE(!t.getUri() || t.getUri()->toString().isEmpty());
}

// Broken XML surfaces as the same exception type as a value out of range, so a caller can handle
// both with one catch.
TEST(EditorTracksTest, TextThatIsNoXmlThrowsParseError) {
  EXPECT_THROW(read("<Root><Tracks>"), veko::CParseError);
  EXPECT_THROW(read("not xml at all"), veko::CParseError);
}

// One row of the modifier table. The inner text goes inside a single Modifier element, and kind
// selects the class the result is cast to. For "eq" the length of values is also the expected band
// count, so an empty list means no bands. With an empty kind the times and values are not looked
// at.
struct ModifierCase {
  const char* name;
  std::string inner;
  const char* kind;  // "fade", "eq", "speed", "tempo", "pitch" or "" for none
  double timestamp, duration;
  std::vector<double> values;  // fade: start, end; eq: bands; others: factor
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing row would be printed as raw bytes instead of its name.
inline void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.name; }

class EditorModifierTest : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(EditorModifierTest, GivesTheKindAndFields) {
  const ModifierCase& c = GetParam();
  auto tracks = read(modifier(c.inner));
  CTrack& t = trackAt(*tracks, 0);
  // An element without a known kind adds no modifier at all, so there is nothing to fetch and the
  // test must leave before getModifier(0).
  if (std::string(c.kind).empty()) {
    EXPECT_EQ(0, t.getModifierCount());
    return;
  }
  // Fatal on purpose, because the next line takes the first modifier.
  ASSERT_EQ(1, t.getModifierCount());
  ITrackModifier* m = t.getModifier(0);
  EXPECT_DOUBLE_EQ(c.timestamp, m->getTimestamp());
  EXPECT_DOUBLE_EQ(c.duration, m->getDuration());
  std::string kind = c.kind;
  if (kind == "fade") {
    // The cast is the actual check of the kind; the assertion after it ends the test before a null
    // pointer could be used.
    auto* fade = dynamic_cast<CTrackModifierFade*>(m);
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(c.values[0], fade->getStartValue());
    EXPECT_DOUBLE_EQ(c.values[1], fade->getEndValue());
  } else if (kind == "eq") {
    auto* eq = dynamic_cast<CTrackModifierEqualizer*>(m);
    ASSERT_TRUE(eq);
    // The counts must agree before the loop, which takes its bounds from the expected values.
    ASSERT_EQ(static_cast<int32_t>(c.values.size()), eq->getValueCount());
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(c.values[i], eq->getValue(static_cast<int32_t>(i))) << i;
    // Asking for the band just past the last gives 0 and no error. For an equaliser without bands
    // this is getValue(0).
    EXPECT_EQ(0.0, eq->getValue(eq->getValueCount()));
  } else if (kind == "tempo") {
    auto* tempo = dynamic_cast<CTrackModifierTempo*>(m);
    ASSERT_TRUE(tempo);
    EXPECT_DOUBLE_EQ(c.values[0], tempo->getSpeedFactor());
  } else if (kind == "speed") {
    auto* speed = dynamic_cast<CTrackModifierSpeed*>(m);
    ASSERT_TRUE(speed);
    // The cast to the speed class would also succeed for a tempo modifier if that class derives
    // from it, so the tempo class is ruled out separately.
    EXPECT_FALSE(dynamic_cast<CTrackModifierTempo*>(m));
    EXPECT_DOUBLE_EQ(c.values[0], speed->getSpeedFactor());
  } else if (kind == "pitch") {
    auto* pitch = dynamic_cast<CTrackModifierPitch*>(m);
    ASSERT_TRUE(pitch);
    EXPECT_DOUBLE_EQ(c.values[0], pitch->getPitchFactor());
  }
}

// Where a Modifier holds two kinds, a fixed precedence decides and not the order in the text: fade
// and equaliser each win over speed, speed over tempo, tempo over pitch. Unreadable fade values
// and factors become 1, unreadable bands 0. Bands reach up to the highest index, with gaps at 0,
// so indexes 2 and 0 give {-1.25, 0, 3.5}. An absent or unreadable Index counts as 0: in
// BadValueAndMissingIndex the 6 lands in band 0 and the later 7 replaces it. A negative index is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorModifierTest,
    ::testing::Values(
        ModifierCase{"Fade", "<Timestamp>1.5</Timestamp><Duration>2</Duration><TrackModifierFade><StartValue>0.25</StartValue>"
                     "<EndValue>0.75</EndValue></TrackModifierFade>", "fade", 1.5, 2.0, {0.25, 0.75}},
        ModifierCase{"FadeDefaults", "<TrackModifierFade><StartValue></StartValue><EndValue>x</EndValue></TrackModifierFade>",
                     "fade", 0.0, 0.0, {1.0, 1.0}},
        ModifierCase{"FadeWinsOverSpeed", "<TrackModifierSpeed><SpeedFactor>2</SpeedFactor></TrackModifierSpeed>"
                     "<TrackModifierFade/>", "fade", 0.0, 0.0, {1.0, 1.0}},
        ModifierCase{"EqualizerBeforeSpeed", "<TrackModifierSpeed/><TrackModifierEqualizer/>", "eq", 0.0, 0.0, {}},
        ModifierCase{"SpeedBeforeTempo", "<TrackModifierTempo><SpeedFactor>3</SpeedFactor></TrackModifierTempo>"
                     "<TrackModifierSpeed><SpeedFactor>1.5</SpeedFactor></TrackModifierSpeed>", "speed", 0.0, 0.0, {1.5}},
        ModifierCase{"TempoBeforePitch", "<TrackModifierPitch/><TrackModifierTempo><SpeedFactor>2</SpeedFactor></TrackModifierTempo>",
                     "tempo", 0.0, 0.0, {2.0}},
        ModifierCase{"Pitch", "<Duration>4</Duration><TrackModifierPitch><PitchFactor>0.5</PitchFactor></TrackModifierPitch>",
                     "pitch", 0.0, 4.0, {0.5}},
        ModifierCase{"FactorDefaults", "<TrackModifierSpeed><SpeedFactor>fast</SpeedFactor></TrackModifierSpeed>", "speed",
                     0.0, 0.0, {1.0}},
        ModifierCase{"SpanOnly", "<Timestamp>1</Timestamp><Duration>2</Duration>", "", 0, 0, {}},
        ModifierCase{"KindElementsAreChildrenOfModifier", "<Other><TrackModifierFade/></Other>", "", 0, 0, {}},
        ModifierCase{"BandsByIndex", "<TrackModifierEqualizer><Values><Value Index=\"2\">3.5</Value>"
                     "<Value Index=\"0\">-1.25</Value></Values></TrackModifierEqualizer>", "eq", 0, 0, {-1.25, 0.0, 3.5}},
        ModifierCase{"RepeatedIndexKeepsLast", "<TrackModifierEqualizer><Values><Value Index=\"1\">3</Value>"
                     "<Value Index=\"1\">4</Value></Values></TrackModifierEqualizer>", "eq", 0, 0, {0.0, 4.0}},
        ModifierCase{"BadValueAndMissingIndex", "<TrackModifierEqualizer><Values><Value>6</Value>"
                     "<Value Index=\"1\">loud</Value><Value Index=\"x\">7</Value></Values></TrackModifierEqualizer>",
                     "eq", 0, 0, {7.0, 0.0}},
        ModifierCase{"NegativeIndexIgnored", "<TrackModifierEqualizer><Values><Value Index=\"-1\">5</Value>"
                     "<Value Index=\"1\">2</Value></Values></TrackModifierEqualizer>", "eq", 0, 0, {0.0, 2.0}}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

// One row of the product table: the Modifier elements of a track and the three factors they must
// give together.
struct FactorCase {
  const char* name;
  std::string modifiers;
  double speed, resample, stretch;
};

inline void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

class EditorFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(EditorFactorTest, GivesTheFactorProducts) {
  const FactorCase& c = GetParam();
  auto tracks = read(oneTrack("<Modifiers>" + c.modifiers + "</Modifiers>"));
  CTrack& t = trackAt(*tracks, 0);
  EXPECT_DOUBLE_EQ(c.speed, t.getSpeedFactor());
  EXPECT_DOUBLE_EQ(c.resample, t.getResampleFactor());
  EXPECT_DOUBLE_EQ(c.stretch, t.getStretchFactor());
  // The invariant that ties the factors together: resampling times stretching is the overall
  // speed. It is compared with a small tolerance, since the product may round.
  EXPECT_NEAR(t.getSpeedFactor(), t.getResampleFactor() * t.getStretchFactor(), 1e-12);
}

// Each constant is a complete Modifier element, so rows can join them in any combination.
const char* const Tempo2 = "<Modifier><TrackModifierTempo><SpeedFactor>2</SpeedFactor></TrackModifierTempo></Modifier>";
const char* const Pitch2 = "<Modifier><TrackModifierPitch><PitchFactor>2</PitchFactor></TrackModifierPitch></Modifier>";
const char* const Speed15 = "<Modifier><TrackModifierSpeed><SpeedFactor>1.5</SpeedFactor></TrackModifierSpeed></Modifier>";
const char* const Fade = "<Modifier><TrackModifierFade/></Modifier>";

// Speed multiplies both speed and resample, tempo multiplies speed and stretch, and pitch
// multiplies resample but divides stretch, which leaves the speed alone. For the row All that
// gives speed 1.5 * 2 = 3, resample 1.5 * 2 = 3 and stretch 2 / 2 = 1, with the fade adding
// nothing. The first constant of a sum is wrapped in std::string because two char pointers cannot
// be added.
INSTANTIATE_TEST_SUITE_P(
    Products, EditorFactorTest,
    ::testing::Values(FactorCase{"None", "", 1.0, 1.0, 1.0}, FactorCase{"FadeOnly", Fade, 1.0, 1.0, 1.0},
                      FactorCase{"Speed", Speed15, 1.5, 1.5, 1.0}, FactorCase{"Tempo", Tempo2, 2.0, 1.0, 2.0},
                      FactorCase{"Pitch", Pitch2, 1.0, 2.0, 0.5},
                      FactorCase{"TempoAndPitch", std::string(Tempo2) + Pitch2, 2.0, 2.0, 1.0},
                      FactorCase{"All", std::string(Speed15) + Tempo2 + Pitch2 + Fade, 3.0, 3.0, 1.0}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

// Two checks are covered: the factor of each single modifier, and the products over the whole
// track, which can leave their range although every factor is fine alone.
TEST(EditorTracksTest, FactorsOutsideWhatTheStretcherAndConverterTakeAreRefusedByElement) {
  auto one = [](const char* kind, const char* field, const char* value) {
    return std::string("<Modifier><") + kind + "><" + field + ">" + value + "</" + field + "></" + kind + "></Modifier>";
  };
  // Messages are fragments to search for, so some rows leave out the track or the range. 1e400
  // overflows to inf, and 4.9e-324 is the smallest positive double, printed with six digits. Tempo
  // 2 with pitch 0.5 stretches by 2 / 0.5 = 4, and four speeds of 2 resample by 2 * 2 * 2 * 2 =
  // 16.
  const struct {
    std::string modifiers;
    const char* message;
  } cases[] = {
      {one("TrackModifierTempo", "SpeedFactor", "0"), "Track 1, TrackModifierTempo: SpeedFactor 0 is outside 0.5 to 2"},
      {one("TrackModifierSpeed", "SpeedFactor", "-1"), "Track 1, TrackModifierSpeed: SpeedFactor -1 is outside"},
      {one("TrackModifierSpeed", "SpeedFactor", "1e400"), "TrackModifierSpeed: SpeedFactor inf is outside"},
      {one("TrackModifierPitch", "PitchFactor", "4.9e-324"), "TrackModifierPitch: PitchFactor 4.94066e-324 is outside"},
      {one("TrackModifierPitch", "PitchFactor", "0"), "TrackModifierPitch: PitchFactor 0 is outside"},
      {one("TrackModifierTempo", "SpeedFactor", "2.5"), "TrackModifierTempo: SpeedFactor 2.5 is outside"},
      {one("TrackModifierTempo", "SpeedFactor", "0.49"), "TrackModifierTempo: SpeedFactor 0.49 is outside"},
      {one("TrackModifierTempo", "SpeedFactor", "2") + one("TrackModifierPitch", "PitchFactor", "0.5"),
       "Track 1, the time stretch of its modifiers together 4 is outside"},
      {one("TrackModifierSpeed", "SpeedFactor", "2") + one("TrackModifierSpeed", "SpeedFactor", "2") +
           one("TrackModifierSpeed", "SpeedFactor", "2") + one("TrackModifierSpeed", "SpeedFactor", "2"),
       "Track 1, the resampling of its modifiers together 16 is outside 0.125 to 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modifiers);
    // The second track is the bad one when the first is fine.
    for (const std::string& text :
         {oneTrack("<Modifiers>" + c.modifiers + "</Modifiers>"),
          "<E><Tracks><Track/><Track><Modifiers>" + c.modifiers + "</Modifiers></Track></Tracks></E>"}) {
      try {
        read(text);
        // Reached only if read returned without throwing. It does not end the test, so the
        // remaining rows still run.
        ADD_FAILURE() << "read";
      } catch (const veko::CParseError& e) {
        std::string message = e.getMessage().toStdString();
        std::string expected = c.message;
        // Index 6 is the digit behind "Track ", so "Track 1" becomes "Track 2" for the text whose
        // first track is empty. Rows that do not begin with the track number stay as they are.
        if (text.find("<Track/>") != std::string::npos && expected.rfind("Track 1", 0) == 0) expected[6] = '2';
        EXPECT_NE(std::string::npos, message.find(expected)) << message;
      }
    }
  }
  // The ends of the range are taken.
  for (const char* value : {"0.5", "2"}) {
    auto tracks = read(oneTrack("<Modifiers>" + one("TrackModifierTempo", "SpeedFactor", value) + "</Modifiers>"));
    EXPECT_EQ(1, tracks->getCount());
  }
}

// Times are checked as read: NaN, infinities, negative times and times past
// a week are refused with the track and the element named (1e10 s, or a
// source end of 1e10 s, made a list that never ended); a track must end
// within the week too, its speed counted.
TEST(EditorTracksTest, TimesOutsideAWeekAreRefusedByElement) {
  // The limit is 7 * 24 * 3600 = 604800 s. The messages quote the text of the element, not the
  // parsed number, so 1e400 appears as written. The last two rows have valid times but end too
  // late: 604000 + 1000 = 605000, and 400000 s of source at speed 0.5 last 800000 s.
  const struct {
    std::string inner;
    const char* message;
  } cases[] = {
      {"<TrackStart>1e10</TrackStart>", "Track 1, TrackStart '1e10' is no time from 0 to 604800 s"},
      {"<TrackStart>1e308</TrackStart>", "Track 1, TrackStart '1e308' is no time"},
      {"<TrackStart>1e400</TrackStart>", "Track 1, TrackStart '1e400' is no time"},
      {"<TrackStart>NaN</TrackStart>", "Track 1, TrackStart 'NaN' is no time"},
      {"<TrackStart>-inf</TrackStart>", "Track 1, TrackStart '-inf' is no time"},
      {"<TrackStart>-1</TrackStart>", "Track 1, TrackStart '-1' is no time"},
      {"<SourceStartTime>Infinity</SourceStartTime>", "Track 1, SourceStartTime 'Infinity' is no time"},
      {"<SourceEndTime>1e10</SourceEndTime>", "Track 1, SourceEndTime '1e10' is no time"},
      {"<TrackStart>604000</TrackStart><SourceEndTime>1000</SourceEndTime>", "Track 1, it ends at 605000 s, past 604800 s"},
      {"<SourceEndTime>400000</SourceEndTime><Modifiers><Modifier><TrackModifierSpeed><SpeedFactor>0.5</SpeedFactor>"
       "</TrackModifierSpeed></Modifier></Modifiers>",
       "Track 1, it ends at 800000 s, past 604800 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    try {
      read(oneTrack(c.inner));
      ADD_FAILURE() << "read";
    } catch (const veko::CParseError& e) {
      EXPECT_NE(std::string::npos, e.getMessage().toStdString().find(c.message)) << e.getMessage().toStdString();
    }
  }
  // The week itself is taken, and so is a start of 90,000 s.
  auto tracks = read(oneTrack("<TrackStart>90000</TrackStart><SourceEndTime>604800</SourceEndTime>"
                              "<SourceStartTime>90000</SourceStartTime>"));
  // This track also ends exactly on the limit: 90000 + (604800 - 90000) = 604800, so the check on
  // the end is inclusive as well.
  EXPECT_DOUBLE_EQ(604800.0, trackAt(*tracks, 0).getSourceEndTime());
}

// Differences of 0.000009 count as neutral and 0.00002 do not, on both sides of 1. The exact bound
// between them is left open.
TEST(EditorTracksTest, NeutralFactorTolerance) {
  EXPECT_TRUE(isNeutralFactor(1.0));
  EXPECT_TRUE(isNeutralFactor(1.000009));
  EXPECT_TRUE(isNeutralFactor(0.999991));
  EXPECT_FALSE(isNeutralFactor(1.00002));
  EXPECT_FALSE(isNeutralFactor(0.99998));
}

// A locale whose decimal separator is a comma: an installed one, or one
// compiled for the test into a folder of its own.
class CommaLocaleTest : public ::testing::Test {
protected:
  // Tries the installed locales first, then compiles one, and skips the test if neither works.
  void SetUp() override {
    // A null argument only queries the locale. The result is copied into a string because later
    // setlocale calls may overwrite the returned buffer.
    oldLocale = ::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (::setlocale(LC_ALL, name)) return;
    // The process id keeps test processes that run side by side out of each other's folder.
    folder = ::testing::TempDir() + "editor_locale_" + std::to_string(::getpid());
    std::string command = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(("mkdir -p " + folder).c_str()) == 0 && std::system(command.c_str()) == 0) {
      ::setenv("LOCPATH", folder.c_str(), 1);
      // LOCPATH has to be set before this call, because setlocale searches the folder it names.
      if (::setlocale(LC_ALL, "de_DE.UTF-8")) return;
    }
    // TearDown still runs after a skip, so the folder and the variable are cleaned up on this path
    // too.
    GTEST_SKIP() << "no locale with a decimal comma can be made here";
  }
  void TearDown() override {
    ::setlocale(LC_ALL, oldLocale.c_str());
    ::unsetenv("LOCPATH");
    // An empty name means an installed locale was used and no folder was made, so nothing may be
    // deleted.
    if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
  }
  std::string oldLocale = "C";
  std::string folder;
};

TEST_F(CommaLocaleTest, NumbersAreReadWithAPointWhateverTheProcessLocale) {
  // Without a comma in force the checks below would prove nothing, so this is fatal.
  ASSERT_STREQ(",", ::localeconv()->decimal_point);
  // Under this locale a plain strtod would stop at the point and read 1.5 as 1. The text 2,5 must
  // count as no number and give 0, not its leading 2. Track times, modifier times and band values
  // are each covered.
  auto tracks = read(oneTrack(
      "<TrackStart>1.5</TrackStart><SourceEndTime>2,5</SourceEndTime><Modifiers><Modifier><Timestamp>0.25</Timestamp>"
      "<TrackModifierEqualizer><Values><Value Index=\"0\">-3.5</Value></Values></TrackModifierEqualizer></Modifier></Modifiers>"));
  CTrack& t = trackAt(*tracks, 0);
  EXPECT_DOUBLE_EQ(1.5, t.getTrackStart());
  EXPECT_EQ(0.0, t.getSourceEndTime());  // a comma is no decimal point in the text
  EXPECT_DOUBLE_EQ(0.25, t.getModifier(0)->getTimestamp());
  EXPECT_DOUBLE_EQ(-3.5, dynamic_cast<CTrackModifierEqualizer*>(t.getModifier(0))->getValue(0));
  // The thread's locale is given back.
  EXPECT_STREQ(",", ::localeconv()->decimal_point);
}
