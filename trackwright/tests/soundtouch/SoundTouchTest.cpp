/*
 * Tests CSoundTouchEffect and the way it binds to the soundtouch C functions, first against a fake
 * library and at the end against real shared ones. FakeLibrary hands out the small f-functions by
 * symbol name, and these share one global FakeState, which shows what the effect sent and supplies
 * what it receives. The fixture renews both before each test. As the state is global, two effects
 * alive at once would mix their samples. The fake ignores tempo, so block sizes and times in those
 * tests come from the effect's own arithmetic; the last test checks real stretching.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "trackwright/app/SonameLibrary.h"
#include "trackwright/soundtouch/CSoundTouch.h"
#include "trackwright/soundtouch/CSoundTouchEffect.h"
#include "trackwright/soundtouch/CSoundTouchHandler.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"

using soundtouch::effects::CSoundTouchEffect;
using soundtouch::handler::CSoundTouch;
using soundtouch::handler::CSoundTouchHandler;

namespace {

// A stand-in of the library's C interface: a FIFO that gives back what it
// got, whatever the tempo, so the effect's bookkeeping can be seen exactly.
struct FakeState {
  // Stays 0 until fChannels runs. fReceive and fNum divide by it, so the channels must be set
  // before either is called.
  int channels = 0;
  unsigned rate = 0;
  float tempo = 0, pitch = 0, speed = 0;
  std::map<int, int> settings;
  // Holds interleaved values, not frames: a stereo frame takes two entries.
  std::deque<short> fifo;
  std::vector<short> lastPut;
  int created = 0, destroyed = 0, flushes = 0, clears = 0;
  bool failCreate = false;
};
FakeState fake;
// Only its address matters: it serves as a non-null instance pointer, which the fake functions
// ignore.
int instanceTag;

// Counts the attempt even when it is set to fail.
void* fCreate() { ++fake.created; return fake.failCreate ? nullptr : &instanceTag; }
void fDestroy(void*) { ++fake.destroyed; }
// Backs soundtouch_setSampleRate. The playback rate of soundtouch_setRate goes to fSpeed instead.
int fRate(void*, unsigned r) { fake.rate = r; return 1; }
int fChannels(void*, unsigned c) { fake.channels = static_cast<int>(c); return 1; }
void fTempo(void*, float t) { fake.tempo = t; }
void fSpeed(void*, float t) { fake.speed = t; }
void fPitch(void*, float t) { fake.pitch = t; }
int fSetting(void*, int id, int v) { fake.settings[id] = v; return 1; }
// The count is in frames, so the pointer must cover frames times channels values. lastPut keeps
// just the latest block, while fifo collects them all.
void fPut(void*, const short* s, unsigned frames) {
  fake.lastPut.assign(s, s + frames * fake.channels);
  fake.fifo.insert(fake.fifo.end(), s, s + frames * fake.channels);
}
// Hands out whole frames, the smaller of what fits and what is there, and returns frames rather
// than values. An empty FIFO gives 0.
unsigned fReceive(void*, short* out, unsigned maxFrames) {
  unsigned frames = std::min<unsigned>(maxFrames, static_cast<unsigned>(fake.fifo.size() / fake.channels));
  for (unsigned i = 0; i < frames * fake.channels; ++i) {
    out[i] = fake.fifo.front();
    fake.fifo.pop_front();
  }
  return frames;
}
unsigned fNum(void*) { return static_cast<unsigned>(fake.fifo.size() / fake.channels); }
// Adds no samples, unlike a library that pushes out its tail; a test that needs a tail puts it
// into the FIFO by hand.
void fFlush(void*) { ++fake.flushes; }
void fClear(void*) { ++fake.clears; fake.fifo.clear(); }

class FakeLibrary : public veko::CObject, public virtual veko::IDynamicLibrary {
public:
  // Names to treat as absent. It can be changed in mid-test, since getSymbol checks it on each
  // lookup.
  std::set<std::string> hidden;
  int lookups = 0;
  void* getSymbol(const veko::String& text) override {
    // Counted before the name is checked, so failed lookups show up too.
    ++lookups;
    static const std::map<std::string, void*> table = {
        {"soundtouch_createInstance", reinterpret_cast<void*>(&fCreate)},
        {"soundtouch_destroyInstance", reinterpret_cast<void*>(&fDestroy)},
        {"soundtouch_setSampleRate", reinterpret_cast<void*>(&fRate)},
        {"soundtouch_setChannels", reinterpret_cast<void*>(&fChannels)},
        {"soundtouch_setTempo", reinterpret_cast<void*>(&fTempo)},
        {"soundtouch_setRate", reinterpret_cast<void*>(&fSpeed)},
        {"soundtouch_setPitch", reinterpret_cast<void*>(&fPitch)},
        {"soundtouch_setSetting", reinterpret_cast<void*>(&fSetting)},
        {"soundtouch_putSamples_i16", reinterpret_cast<void*>(&fPut)},
        {"soundtouch_receiveSamples_i16", reinterpret_cast<void*>(&fReceive)},
        {"soundtouch_numSamples", reinterpret_cast<void*>(&fNum)},
        {"soundtouch_flush", reinterpret_cast<void*>(&fFlush)},
        {"soundtouch_clear", reinterpret_cast<void*>(&fClear)}};
    std::string name = text.toStdString();
    if (hidden.count(name)) return nullptr;
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
  }
  bool isLoaded() override { return true; }
};

class FakeSoundTouchTest : public ::testing::Test {
protected:
  void SetUp() override { fake = FakeState(); library = veko::makeP<FakeLibrary>(); }
  // The order here is bytes, channels, rate, while the constructor takes rate, bytes, channels.
  veko::P<CSoundTouchEffect> effect(int32_t bytes = 2, int32_t channels = 2, int32_t rate = 44100) {
    return veko::makeP<CSoundTouchEffect>(nullptr, rate, bytes, channels, library.get());
  }
  veko::P<FakeLibrary> library;
};

// Gives the message of a CException, or a fixed text when the work succeeds. An exception of
// another type passes through and fails the test.
std::string messageOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const veko::CException& e) {
    return e.getMessage().toStdString();
  }
  return "<nothing thrown>";
}

} // namespace

TEST_F(FakeSoundTouchTest, ConstructionSetsRateAndChannelsAndDestroysTheInstance) {
  {
    // The inner scope ends the effect, so its destructor has run by the time the counts are
    // checked.
    auto e = effect(2, 2, 48000);
    EXPECT_EQ(48000u, fake.rate);
    EXPECT_EQ(2, fake.channels);
    EXPECT_EQ(4, e->getEffectKind());
  }
  EXPECT_EQ(1, fake.created);
  EXPECT_EQ(1, fake.destroyed);
}

// Tempo and rate are held to 0.05 to 50, pitch to 0.03125 to 32, which is five octaves either way.
// Getter and library are both checked, so the clamped value must be the one stored and the one
// sent.
TEST_F(FakeSoundTouchTest, ClampsAndSemitones) {
  auto e = effect();
  struct Case { void (CSoundTouchEffect::*set)(float); float in, out; float* seen; float (CSoundTouchEffect::*get)() const; };
  for (const Case& c : {Case{&CSoundTouchEffect::setTempo, 0.01f, 0.05f, &fake.tempo, &CSoundTouchEffect::getTempo},
                        Case{&CSoundTouchEffect::setTempo, 80.0f, 50.0f, &fake.tempo, &CSoundTouchEffect::getTempo},
                        Case{&CSoundTouchEffect::setTempo, 1.25f, 1.25f, &fake.tempo, &CSoundTouchEffect::getTempo},
                        Case{&CSoundTouchEffect::setRate, 0.01f, 0.05f, &fake.speed, &CSoundTouchEffect::getRate},
                        Case{&CSoundTouchEffect::setRate, 51.0f, 50.0f, &fake.speed, &CSoundTouchEffect::getRate},
                        Case{&CSoundTouchEffect::setPitch, 0.01f, 0.03125f, &fake.pitch, &CSoundTouchEffect::getPitch},
                        Case{&CSoundTouchEffect::setPitch, 40.0f, 32.0f, &fake.pitch, &CSoundTouchEffect::getPitch}}) {
    ((*e).*c.set)(c.in);
    EXPECT_FLOAT_EQ(c.out, ((*e).*c.get)()) << c.in;
    EXPECT_FLOAT_EQ(c.out, *c.seen) << c.in;
  }
  // The factor is 2^(n/12): twelve semitones up double the pitch, twelve down halve it.
  e->setPitchSemiTones(12.0f);
  EXPECT_FLOAT_EQ(2.0f, fake.pitch);
  e->setPitchSemiTones(-12.0f);
  EXPECT_FLOAT_EQ(0.5f, fake.pitch);
  e->setQuickSeek(true);
  e->setStretchParameters(40, 15, 8);
  // Quick seek goes to setting 2, and the three stretch parameters go to settings 3, 4 and 5 in
  // argument order.
  EXPECT_EQ((std::map<int, int>{{2, 1}, {3, 40}, {4, 15}, {5, 8}}), fake.settings);
}

TEST_F(FakeSoundTouchTest, ExpectedBytesAndPriming) {
  auto e = effect();
  EXPECT_FALSE(e->isOutputReady());
  EXPECT_TRUE(e->needsInput());
  e->setTempo(2.0f);
  std::vector<int16_t> block(4410 * 2, 100);  // 17640 bytes
  ASSERT_TRUE(e->putSamples(block.data(), 17640));
  // The input size divided by the tempo: 17640 / 2.
  EXPECT_EQ(8820, e->getExpectedBytes());
  EXPECT_EQ(2, e->getPrimingCount());
  // The fake gives back all it got: 17640 >= 2 x 8820, so it needs no input.
  EXPECT_TRUE(e->isOutputReady());
  EXPECT_FALSE(e->needsInput());
  EXPECT_FALSE(e->putSamples(block.data(), 3));  // less than a frame
  EXPECT_FALSE(e->putSamples(nullptr, 17640));
  EXPECT_FALSE(e->putBlock(nullptr));

  veko::P<veko::IMemoryBlock> out;
  double time = -1;
  e->receive(out, time);
  ASSERT_TRUE(out);
  // The FIFO held 17640 bytes, but one receive gives no more than the expected size.
  EXPECT_EQ(8820, out->getSize());
  // Received: priming stops growing.
  e->putSamples(block.data(), 17640);
  EXPECT_EQ(2, e->getPrimingCount());
  e->clear();
  EXPECT_EQ(0, e->getExpectedBytes());
  EXPECT_EQ(1, e->getPrimingCount());
  EXPECT_FALSE(e->isOutputReady());
}

TEST_F(FakeSoundTouchTest, OutputTimesFollowTheStartTime) {
  auto e = effect();
  e->setStartTime(10.0);
  EXPECT_TRUE(e->hasStartTime());
  EXPECT_DOUBLE_EQ(10.0, e->getStartTime());
  std::vector<int16_t> block(4410 * 2, 7);
  // Each block is 4410 frames, 0.1 s at 44100 Hz, so the second one received is stamped 10.1.
  e->putSamples(block.data(), 17640);
  e->putSamples(block.data(), 17640);
  veko::P<veko::IMemoryBlock> out;
  double time = -1;
  e->receive(out, time);
  ASSERT_TRUE(out);
  EXPECT_DOUBLE_EQ(10.0, time);
  e->receive(out, time);
  EXPECT_NEAR(10.1, time, 1e-9);
  // A new start time empties the library and restarts the count.
  e->setStartTime(3.0);
  EXPECT_TRUE(fake.fifo.empty());
  e->putSamples(block.data(), 17640);
  e->receive(out, time);
  EXPECT_DOUBLE_EQ(3.0, time);
}

TEST_F(FakeSoundTouchTest, FlushHandsOutTheTail) {
  auto e = effect();
  e->setTempo(2.0f);
  std::vector<int16_t> block(4410 * 2, 1);
  e->putSamples(block.data(), 17640);
  veko::P<veko::IMemoryBlock> out;
  double time;
  e->receive(out, time);
  // The fake kept all 17640 bytes, so two receives of 8820 are needed to empty it.
  e->receive(out, time);
  EXPECT_FALSE(e->isOutputReady());
  fake.fifo.assign(50, 9);  // 25 frames, 100 bytes held back by the library
  // 100 bytes are far below the expected 8820, so before a flush they do not count as output.
  EXPECT_FALSE(e->isOutputReady());
  e->flush();
  // The second flush must not reach the library, as the count below shows.
  e->flush();
  EXPECT_EQ(1, fake.flushes);
  EXPECT_TRUE(e->isFlushed());
  EXPECT_FALSE(e->needsInput());
  ASSERT_TRUE(e->isOutputReady());
  e->receive(out, time);
  ASSERT_TRUE(out);
  // After a flush the remainder comes out even though it is shorter than the expected size.
  EXPECT_EQ(100, out->getSize());
  EXPECT_FALSE(e->isOutputReady());
  e->receive(out, time);
  // With nothing left, receive sets the block to null, though it held the last one before.
  EXPECT_FALSE(out);
}

TEST_F(FakeSoundTouchTest, AnExpectedSizeOfPartFramesGivesTheWholeFramesBeforeIt) {
  auto e = effect();
  e->setTempo(1.25f);
  std::vector<int16_t> block(4096 * 2);
  // Rising values make a lost or shifted sample visible. The largest is 8191, so none wraps.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i);
  ASSERT_TRUE(e->putSamples(block.data(), 16384));
  // 16384 / 1.25 is 13107.2, cut to 13107. Receiving that many bytes would split a frame, so the
  // block stops at 3276 * 4 = 13104.
  ASSERT_EQ(13107, e->getExpectedBytes());  // 3276.75 frames
  veko::P<veko::IMemoryBlock> out;
  double time;
  e->receive(out, time);
  ASSERT_TRUE(out);
  ASSERT_EQ(3276 * 4, out->getSize());
  auto* got = reinterpret_cast<const int16_t*>(out->getData());
  EXPECT_EQ(std::vector<int16_t>(block.begin(), block.begin() + 3276 * 2), std::vector<int16_t>(got, got + 3276 * 2));
}

// Each case is one stereo frame in little-endian signed integers. An 8-bit value is scaled by 128,
// so 3 becomes 384; 24 and 32 bits keep their top 16, so 0x123400 becomes 0x1234. The low bytes
// are zero in the input, which is why the way back is exact.
TEST_F(FakeSoundTouchTest, OtherSampleSizesConvertBothWays) {
  struct Case { int32_t bytes; std::vector<uint8_t> in; std::vector<short> library; };
  for (const Case& c : {Case{1, {3, 0xFD}, {384, -384}},
                        Case{3, {0x00, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
                        Case{4, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, {16384, -16384}}}) {
    // The fixture clears the state once per test, so each pass has to do it again.
    fake = FakeState();
    auto e = effect(c.bytes, 2);
    ASSERT_TRUE(e->putSamples(c.in.data(), static_cast<int32_t>(c.in.size())));
    EXPECT_EQ(c.library, fake.lastPut) << c.bytes;
    // Filled with 0xAA so that a byte receiveSamples leaves unwritten fails the comparison.
    std::vector<uint8_t> back(c.in.size(), 0xAA);
    double time;
    ASSERT_EQ(static_cast<int32_t>(c.in.size()), e->receiveSamples(back.data(), static_cast<int32_t>(back.size()), &time));
    EXPECT_EQ(c.in, back) << c.bytes;
  }
}

TEST_F(FakeSoundTouchTest, MissingPiecesGiveTheirTexts) {
  library->hidden = {"soundtouch_createInstance"};
  EXPECT_EQ("could not load link create function for: soundtouch", messageOf([&] { effect(); }));
  library->hidden.clear();
  fake.failCreate = true;
  EXPECT_EQ("could not load link create object for: soundtouch", messageOf([&] { effect(); }));
  fake.failCreate = false;
  library->hidden = {"soundtouch_setTempo", "soundtouch_destroyInstance"};
  // Construction succeeds without these two functions. The missing tempo function throws when it
  // is used, the missing destroy does not throw at all.
  auto e = effect();
  EXPECT_EQ("Could not find function in dll: Functionname: soundtouch_setTempo", messageOf([&] { e->setTempo(2.0f); }));
  e = nullptr;  // the missing destroy is only logged
  // Covers the failed constructions above as well: without an instance there is nothing to
  // destroy.
  EXPECT_EQ(0, fake.destroyed);
}

TEST_F(FakeSoundTouchTest, FunctionsAreLookedUpOncePerInstanceNotPerCall) {
  auto e = effect();
  const int afterConstruction = library->lookups;
  // The fake table has 13 functions, so this allows one lookup for each.
  EXPECT_LE(afterConstruction, 13);
  e->setTempo(1.5f);
  e->setQuickSeek(true);
  std::vector<int16_t> pcm(2000, 7);
  for (int i = 0; i < 20; ++i) {
    e->putSamples(pcm.data(), static_cast<int32_t>(pcm.size() * 2));
    std::vector<int16_t> out(pcm.size());
    // A null time pointer is accepted by callers who do not need the time.
    e->receiveSamples(out.data(), static_cast<int32_t>(out.size() * 2), nullptr);
  }
  e->flush();
  e->clear();
  EXPECT_EQ(afterConstruction, library->lookups);
  EXPECT_FLOAT_EQ(1.5f, fake.tempo);
  EXPECT_EQ(1, fake.settings[2]);
}

TEST(SoundTouchLibraryTest, AMissingLibraryOrCreateFunctionIsReported) {
  EXPECT_EQ("Could not load soundtouch library.",
            messageOf([] { CSoundTouchHandler handler("libno_such_soundtouch.so.1"); }));
  // A real library without SoundTouch in it.
  veko::P<veko::IDynamicLibrary> other = trackwright::loadLibraryBySoname("libm.so.6");
  ASSERT_TRUE(other);
  EXPECT_EQ("could not load link create function for: soundtouch",
            messageOf([&] { CSoundTouch instance(44100, 2, other.get()); }));
}

namespace {

// Runs 16-bit stereo PCM through the effect as a track does.
int64_t stretchedFrames(CSoundTouchEffect& e, const std::vector<int16_t>& pcm, int32_t chunkFrames) {
  size_t position = 0;
  int64_t out = 0;
  for (;;) {
    while (e.needsInput()) {
      if (position >= pcm.size()) {
        e.flush();
        break;
      }
      // Counts 16-bit values, two per frame, and the last chunk may be shorter. putSamples wants
      // bytes, hence the second doubling.
      size_t values = std::min<size_t>(chunkFrames * 2, pcm.size() - position);
      e.putSamples(pcm.data() + position, static_cast<int32_t>(values * 2));
      position += values;
      if (e.isOutputReady() || !e.needsInput()) break;
    }
    // The loop above ends with output ready, with no more input wanted or with a flush, so nothing
    // ready here means the stream is done.
    if (!e.isOutputReady()) break;
    veko::P<veko::IMemoryBlock> block;
    double time;
    e.receive(block, time);
    if (!block) break;
    out += block->getSize() / 4;
  }
  return out;
}

} // namespace

TEST(SoundTouchLibraryTest, TempoTwoHalvesTenSeconds) {
  // No fake is passed in, so this test needs the real library to be loadable.
  auto e = veko::makeP<CSoundTouchEffect>(nullptr, 44100, 2, 2);
  e->setTempo(2.0f);
  std::vector<int16_t> pcm(44100 * 10 * 2);
  for (size_t i = 0; i < pcm.size() / 2; ++i) {
    auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 44100));
    pcm[2 * i] = pcm[2 * i + 1] = v;
  }
  int64_t frames = stretchedFrames(*e, pcm, 4410);
  // Ten seconds at tempo 2 are five, or 220500 frames. The tolerance of 0.1 s allows for what the
  // library adds or drops at the ends.
  EXPECT_NEAR(5.0, static_cast<double>(frames) / 44100, 0.1);
}
