/*
 * Declares one converter class per supported pair of channel counts, with extra classes where the
 * source layout changes the routing. Each constructor passes its counts and configuration to the
 * base class, the static factory wraps a new instance for the table, and convert does the work
 * through the base interface, so the sample-rate converter never names a concrete class. The
 * converters keep nothing between calls, which lets one instance serve a whole stream.
 */
#pragma once

#include "qmx2/convert/CChannelConverter.h"
#include "veko/base/P.h"

namespace qmx2::samplerateconverter {

// The converter table, in the order the sample-rate converter searches it.
// Up-mixes copy channels and leave the others silent; down-mixes sum with
// the soft clip of mixInto, in the order each convert gives.
std::vector<veko::P<CSampleRateConverter::CChannelConverter>> createChannelConverterTable();

// Plain copy. Equal counts need an entry as well, because splitChannels always goes through a
// converter.
class CSampleRateConverter::CMonoToMonoConverter : public CSampleRateConverter::CChannelConverter {
public:
  CMonoToMonoConverter();
  // A source pointer addresses that channel's first sample, and stride leads from one frame to the
  // next; each target needs room for frames samples.
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  // Hands out a counted pointer to the base class, the element type of the table.
  static veko::P<CChannelConverter> createChannelConverter();
};

// Both sides get the sample at full level, without attenuation.
class CSampleRateConverter::CMonoToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  CMonoToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// The sample goes to the third target alone; the first two are written as silence.
class CSampleRateConverter::CMonoTo3ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  CMonoTo3ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Uses target 2 only, as the three-channel version does, and writes zeros to the other five.
class CSampleRateConverter::CMonoTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  CMonoTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Adds both sides at full level and leaves peaks to the soft clip; opposite samples such as 5000
// and -5000 cancel to 0.
class CSampleRateConverter::CStereoToMonoConverter : public CSampleRateConverter::CChannelConverter {
public:
  CStereoToMonoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Passes both channels on; the work lies in turning interleaved input into separate runs for the
// resampler.
class CSampleRateConverter::CStereoToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  CStereoToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// No centre is derived from the pair: the third target stays silent.
class CSampleRateConverter::CStereoTo3ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  CStereoTo3ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Fills the front pair only; the four other targets are silent.
class CSampleRateConverter::CStereoTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  CStereoTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Starts with source 2, then adds 0 and 1, unattenuated. The order shows in the result: 20000 in
// sources 2 and 0 with -20000 in source 1 gives 27793 - 20000 = 7793, while adding source 1 before
// source 0 would give 20000.
class CSampleRateConverter::C3ChannelToMonoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C3ChannelToMonoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Lays down the attenuated third source on both sides, then adds each side at full level. With
// 20000 in the left and third sources, the left result is 14142 + 20000 - 8631 = 25511.
class CSampleRateConverter::C3ChannelToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C3ChannelToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Copies by index, so the meaning of the third channel is left as the source had it.
class CSampleRateConverter::C3ChannelTo3ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C3ChannelTo3ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Chosen for configuration 4 (2/1), where the third source is a single rear channel: it goes to
// targets 4 and 5 at full level and target 2 stays silent.
class CSampleRateConverter::C3ChannelTo6ChannelConverterAcmod4 : public CSampleRateConverter::CChannelConverter {
public:
  C3ChannelTo6ChannelConverterAcmod4();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// For all other configurations the third source counts as a centre and goes to target 2, with the
// rear targets silent.
class CSampleRateConverter::C3ChannelTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C3ChannelTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Chosen for configuration 5 (3/1): centre and single rear belong to both sides, so sources 2 and
// 3 are each mixed, attenuated, into left and right.
class CSampleRateConverter::C4ChannelToStereoConverterAcmod5 : public CSampleRateConverter::CChannelConverter {
public:
  C4ChannelToStereoConverterAcmod5();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Otherwise sources 2 and 3 are treated as a pair: 2 goes to the left only and 3 to the right
// only, both attenuated.
class CSampleRateConverter::C4ChannelToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C4ChannelToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// The only converter with four targets; any other source count asking for four fails.
class CSampleRateConverter::C4ChannelTo4ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C4ChannelTo4ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Registered for any configuration, so 6 gets here in the second pass of the search. Sources 2 and
// 3 become the rear pair in targets 4 and 5.
class CSampleRateConverter::C4ChannelTo6ChannelConverterAcmod6 : public CSampleRateConverter::CChannelConverter {
public:
  C4ChannelTo6ChannelConverterAcmod6();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Registered for configuration 5: source 2 stays in target 2, and the single rear source 3 is
// doubled into targets 4 and 5.
class CSampleRateConverter::C4ChannelTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C4ChannelTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Each side takes its own front channel, then the shared source 2, then its own rear (3 left, 4
// right), the last two attenuated. With 10000 everywhere, a side goes 10000, 14914, 18767.
class CSampleRateConverter::C5ChannelToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C5ChannelToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Sources 3 and 4 move up to targets 4 and 5, since target 3 is not a rear slot and stays silent.
class CSampleRateConverter::C5ChannelTo6Converter : public CSampleRateConverter::CChannelConverter {
public:
  C5ChannelTo6Converter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

class CSampleRateConverter::C6ChannelToMonoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C6ChannelToMonoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Works like the five-channel version with the rear pair at 4 and 5; source 3 reaches neither
// side.
class CSampleRateConverter::C6ChannelToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C6ChannelToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

class CSampleRateConverter::C6ChannelTo3ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C6ChannelTo3ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Copies all six by index, so source and target must share one channel order.
class CSampleRateConverter::C6ChannelTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C6ChannelTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Mixes sources 0, 1, 2, 4 and 5 exactly as the six-channel version does; 3, 6 and 7 take no part.
class CSampleRateConverter::C8ChannelToStereoConverter : public CSampleRateConverter::CChannelConverter {
public:
  C8ChannelToStereoConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

// Copies the first six, then mixes sources 6 and 7, attenuated, into targets 4 and 5. The copy has
// to come first, because the mix adds to what the target already holds.
class CSampleRateConverter::C8ChannelTo6ChannelConverter : public CSampleRateConverter::CChannelConverter {
public:
  C8ChannelTo6ChannelConverter();
  void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) override;
  static veko::P<CChannelConverter> createChannelConverter();
};

} // namespace qmx2::samplerateconverter
