/*
 * Checks the equalizer track command made by the C export. Each test unwraps the handle to
 * ITrackCommand, casts that to the concrete CSetEqualizerValueCommand and compares its getters
 * with the arguments given. The value goes in and comes out as a double but keeps only a whole
 * number in the signed 32-bit range.
 */
#include <limits>

#include "support/TrackwrightTestSupport.h"
#include "trackwright/commands/CSetEqualizerValueCommand.h"

namespace {

using namespace twtest;
using trackwright::CSetEqualizerValueCommand;

TEST(SetEqualizerCommand, ValueIsTruncatedTowardZero) {
  const struct {
    double given;
    // The fraction is dropped, not rounded: 3.7 gives 3 and -2.9 gives -2. NaN becomes 0, and
    // values beyond the 32-bit range stop at its nearer end.
    double kept;
  } cases[] = {{3.7, 3.0}, {-2.9, -2.0}, {12.0, 12.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
               {1e300, 2147483647.0}, {-1e300, -2147483648.0}};
  for (auto& c : cases) {
    std::u16string id = wide("track");
    TRACKWRIGHT_Handle* h = TRACKWRIGHT_CreateSetEqualizerTrackCommand(id.c_str(), 1, 4, c.given);
    ASSERT_NE(nullptr, h);
    veko::P<qmx2::common::ITrackCommand> command = veko::CInstanceWrapper::access<qmx2::common::ITrackCommand>(h);
    auto* eq = dynamic_cast<CSetEqualizerValueCommand*>(command.get());
    ASSERT_NE(nullptr, eq);
    EXPECT_EQ(c.kept, eq->getValue()) << c.given;
    EXPECT_EQ(1, eq->getEqualizerIndex());
    EXPECT_EQ(4, eq->getBandIndex());
    EXPECT_EQ("track", eq->getTrackId().toStdString());
    EXPECT_EQ("SetEqualizerValueCommand", eq->getName().toStdString());
    TRACKWRIGHT_Handle_Destroy(h);
  }
}

TEST(SetEqualizerCommand, CloneKeepsEveryFieldAndNullIdIsEmpty) {
  TRACKWRIGHT_Handle* h = TRACKWRIGHT_CreateSetEqualizerTrackCommand(nullptr, 2, 7, -5.5);
  veko::P<qmx2::common::ITrackCommand> command = veko::CInstanceWrapper::access<qmx2::common::ITrackCommand>(h);
  ASSERT_TRUE(command);
  veko::P<qmx2::common::ITrackCommand> copy = command->clone();
  auto* eq = dynamic_cast<CSetEqualizerValueCommand*>(copy.get());
  ASSERT_NE(nullptr, eq);
  // Different addresses show that the clone is an object of its own, so the fields checked below
  // had to be carried over.
  EXPECT_NE(command.get(), copy.get());
  EXPECT_EQ("", eq->getTrackId().toStdString());
  EXPECT_EQ(command->getName().toStdString(), eq->getName().toStdString());
  EXPECT_EQ(2, eq->getEqualizerIndex());
  EXPECT_EQ(7, eq->getBandIndex());
  EXPECT_EQ(-5.0, eq->getValue());
  TRACKWRIGHT_Handle_Destroy(h);
}

} // namespace
