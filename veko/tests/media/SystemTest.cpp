/*
 * Checks how CSystem turns PortAudio's device table into input and output lists, picks default and
 * loopback devices, and starts and ends PortAudio. Each test first fills the fake with devices,
 * answers or errors and then makes the system, which initialises PortAudio as it is constructed.
 * Devices of the ALSA and JACK host APIs are listed, those of OSS are left out. Further tests
 * cover the texts of CPortaudioException and CAudioFormat.
 */
#include <gtest/gtest.h>

#include "media/FakePortAudio.h"
#include "veko/containers/IArray.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/IAudioInDevice.h"
#include "veko/media/IAudioOutDevice.h"
#include "veko/media/win32/CPortaudioException.h"
#include "veko/media/win32/CSystem.h"

namespace veko::media::test {

namespace {

// Every device of these tests accepts 16-bit stereo at 44100 Hz only.
bool cdQuality(const PaStreamParameters& p, double rate, bool) {
  // Two channels are required, so a device offering only one ends up without any format; tests use
  // that to make a device unusable.
  return p.sampleFormat == paInt16 && p.channelCount == 2 && rate == 44100;
}

struct MediaSystem : ::testing::Test {
  P<FakePortAudio> pa = makeP<FakePortAudio>();
  int alsa = pa->addHostApi(paALSA, "ALSA");
  int jack = pa->addHostApi(paJACK, "JACK");
  int oss = pa->addHostApi(paOSS, "OSS");

  // Runs before any test body, so the filter is in place before a system can query formats.
  MediaSystem() { pa->supports = &cdQuality; }
  // Not made by the fixture, because tests must be able to set devices and errors before PortAudio
  // is initialised.
  P<win32::CSystem> makeSystem() { return makeP<win32::CSystem>(pa); }
};

// Entries come back as a general base type, and the cast reaches the device interface. The entry
// at `i` must be an audio device.
String nameAt(IArray& list, int32_t i) { return dynamic_cast<IAudioDevice*>(list.getAt(i))->getName(); }

} // namespace

TEST_F(MediaSystem, ListsTheDevicesOfTheMappedHostApisByDirection) {
  pa->addDevice("hw out", alsa, 0, 2, false, true);
  pa->addDevice("duplex", alsa, 2, 6, true, false);
  // Marked default in both directions and still expected in neither list. It also takes index 2,
  // which is why the JACK device below keeps ID 3: IDs are PortAudio's indices, not positions in a
  // list.
  pa->addDevice("oss dsp", oss, 2, 2, true, true);
  pa->addDevice("jack ports", jack, 8, 8);
  P<win32::CSystem> system = makeSystem();

  P<IArray> outputs = system->getOutputDevices();
  ASSERT_EQ(outputs->getCount(), 3);
  EXPECT_EQ(nameAt(*outputs, 0), "hw out");
  EXPECT_EQ(nameAt(*outputs, 1), "duplex");
  EXPECT_EQ(nameAt(*outputs, 2), "jack ports");
  P<IArray> inputs = system->getInputDevices();
  ASSERT_EQ(inputs->getCount(), 2);
  EXPECT_EQ(nameAt(*inputs, 0), "duplex");
  EXPECT_EQ(nameAt(*inputs, 1), "jack ports");
  // Filled once: the same array on every request.
  EXPECT_EQ(system->getOutputDevices().get(), outputs.get());

  EXPECT_EQ(outputs->getAt(0)->toString(), "ID: 0 - hw out (Max. channels: 2 API: ALSA) [DEFAULT]");
  EXPECT_EQ(outputs->getAt(1)->toString(), "ID: 1 - duplex (Max. channels: 6 API: ALSA)");
  // The same duplex device is described per direction: here with its 2 input channels and as
  // default, above with its 6 output channels and no default mark.
  EXPECT_EQ(inputs->getAt(0)->toString(), "ID: 1 - duplex (Max. channels: 2 API: ALSA) [DEFAULT]");
  EXPECT_EQ(inputs->getAt(1)->toString(), "ID: 3 - jack ports (Max. channels: 8 API: JACK)");
}

TEST_F(MediaSystem, DefaultOutputIsTheFirstAndDefaultInputTheLastWithFormats) {
  pa->addDevice("no formats", alsa, 1, 1, true, true);
  pa->addDevice("alsa default", alsa, 2, 2, false, false);
  pa->addDevice("jack default", jack, 2, 2, true, true);
  // Moves ALSA's defaults to index 1. Together with the JACK default there are now two usable
  // defaults per direction, enough to tell the first from the last.
  pa->hostApis[static_cast<size_t>(alsa)].defaultOutputDevice = 1;
  pa->hostApis[static_cast<size_t>(alsa)].defaultInputDevice = 1;
  // Usable and last in the table but no default, so it must not be taken as the default input.
  pa->addDevice("jack other", jack, 2, 2);
  // Device 0 is a default but accepts nothing in mono.
  P<win32::CSystem> system = makeSystem();

  P<IAudioOutDevice> out = system->getDefaultOutputDevice(false);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->getName(), "alsa default");
  P<IAudioInDevice> in = system->getDefaultInputDevice();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->getName(), "jack default");
}

TEST_F(MediaSystem, WithoutUsableOutputTheNullDeviceIsHandedOutOnRequest) {
  pa->addDevice("silent", alsa, 0, 1, false, true);  // mono only: no formats
  P<win32::CSystem> system = makeSystem();
  // The argument decides what happens when nothing is usable: false gives an empty pointer, true
  // the dummy device.
  EXPECT_FALSE(system->getDefaultOutputDevice(false));
  EXPECT_FALSE(system->getDefaultInputDevice());
  P<IAudioOutDevice> fallback = system->getDefaultOutputDevice(true);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->getName(), "Dummy Audio Device");
  P<CAudioFormat> format = fallback->getFormat();
  EXPECT_EQ(format->getSampleRate(), 44100);
  EXPECT_EQ(format->getChannelCount(), 2);
  EXPECT_EQ(format->getBitsPerSample(), 16);
}

TEST_F(MediaSystem, NoDeviceIndexCountsAsNoDevicesAndErrorCodesAreRaised) {
  pa->addDevice("hidden", alsa, 2, 2, true, true);
  // paNoDevice is negative like the error codes, but is read as a count of zero. The device added
  // above therefore stays unseen and nothing is thrown.
  pa->deviceCountAnswer = paNoDevice;
  P<win32::CSystem> system = makeSystem();
  EXPECT_TRUE(system->getOutputDevices()->isEmpty());
  EXPECT_TRUE(system->getDefaultOutputDevice(true));

  pa->deviceCountAnswer = paNotInitialized;
  pa->errorTexts[paNotInitialized] = "PortAudio not initialized";
  try {
    // The input list has not been requested before in this test, so this call asks for the device
    // count and meets the new error.
    system->getInputDevices();
    FAIL() << "no error";
  } catch (const win32::CPortaudioException& e) {
    EXPECT_EQ(e.getErrorCode(), paNotInitialized);
    // The message is PortAudio's text followed by the code in brackets.
    EXPECT_EQ(e.getMessage(), "PortAudio not initialized (-10000)");
  }
}

TEST_F(MediaSystem, MonitorSourcesAreTheLoopbackDeviceAndNeverInputs) {
  pa->addDevice("mic", alsa, 2, 0, true, false);
  pa->addDevice("Monitor of Speakers (HDA Intel PCH)", alsa, 2, 0);
  P<win32::CSystem> system = makeSystem();
  // The loopback request fills the input list on its way.
  P<IAudioInDevice> loopback = system->getLoopbackDevice();
  ASSERT_TRUE(loopback);
  EXPECT_TRUE(loopback->isLoopback());
  // The part in brackets that names the hardware is replaced by the loopback mark.
  EXPECT_EQ(loopback->getName(), "Monitor of Speakers (Loopback)");
  P<IArray> inputs = system->getInputDevices();
  ASSERT_EQ(inputs->getCount(), 1);
  EXPECT_EQ(nameAt(*inputs, 0), "mic");
  EXPECT_FALSE(dynamic_cast<IAudioInDevice*>(inputs->getAt(0))->isLoopback());
}

TEST_F(MediaSystem, DevicesWithoutHostInfoAreSkipped) {
  pa->addDevice("orphan", alsa, 2, 2, true, true);
  // Constructing an output device directly without host information throws, but the lists pass
  // over such devices and stay empty.
  pa->missingHostInfo = true;
  P<win32::CSystem> system = makeSystem();
  EXPECT_TRUE(system->getOutputDevices()->isEmpty());
  EXPECT_TRUE(system->getInputDevices()->isEmpty());
}

TEST_F(MediaSystem, InitialisationFailureMakesNoSystem) {
  // The error must be set before makeSystem(), since the constructor makes the failing call.
  pa->errors["initialize"] = paInsufficientMemory;
  pa->errorTexts[paInsufficientMemory] = "Insufficient memory";
  try {
    makeSystem();
    FAIL() << "no error";
  } catch (const win32::CPortaudioException& e) {
    EXPECT_EQ(e.getMessage(), "Insufficient memory (-9992)");
    EXPECT_EQ(e.getType(), "");
  }
}

TEST_F(MediaSystem, ReinitializeRestartsPortAudioAndRefillsTheLists) {
  pa->addDevice("first", alsa, 0, 2, false, true);
  P<win32::CSystem> system = makeSystem();
  // Fills the list while only one device exists; without a refill the second one would stay
  // invisible.
  P<IArray> outputs = system->getOutputDevices();
  P<IBase> kept = outputs->getAt(0);
  pa->addDevice("second", alsa, 0, 2);
  system->reinitialize();
  EXPECT_EQ(pa->terminateCalls, 1);
  // One call comes from the constructor and one from reinitialize().
  EXPECT_EQ(pa->initializeCalls, 2);
  EXPECT_EQ(system->getOutputDevices()->getCount(), 2);
  // Devices made before stay alive for their holders.
  EXPECT_EQ(dynamic_cast<IAudioDevice*>(kept.get())->getName(), "first");

  // A terminate that fails on destruction does not throw out of it.
  pa->errors["terminate"] = paInternalError;
  // Drops the only reference, so the destructor runs here and calls terminate a second time.
  system = nullptr;
  EXPECT_EQ(pa->terminateCalls, 2);
}

TEST(MediaPortaudioException, UnanticipatedHostErrorsCarryTheHostInformation) {
  P<FakePortAudio> pa = makeP<FakePortAudio>();
  pa->errorTexts[paUnanticipatedHostError] = "Unanticipated host error";
  pa->hostError.hostApiType = paALSA;
  pa->hostError.errorCode = -16;
  pa->hostError.errorText = "Ger\xc3\xa4t belegt";
  win32::CPortaudioException e(*pa, paUnanticipatedHostError);
  // Only this error code adds the host's own block. The host text is read as UTF-8, as its
  // non-ASCII letter shows.
  EXPECT_EQ(e.getMessage(), String::fromUTF8("Unanticipated host error (-9999)\nHostErrorInfo:\nApiType: 8\n"
                                             "ErrorCode: -16\nErrorText: Ger\xc3\xa4t belegt"));
  // A host may give no text; the label then stays with nothing after it.
  pa->hostError.errorText = nullptr;
  EXPECT_TRUE(win32::CPortaudioException(*pa, paUnanticipatedHostError).getMessage().endsWith(
      String::fromLiteral("ErrorText: ")));
  // The copy must keep its concrete type although clone() is called for a plain CException
  // pointer.
  P<CException> copy = e.clone();
  EXPECT_NE(dynamic_cast<win32::CPortaudioException*>(copy.get()), nullptr);
}

TEST(MediaAudioFormat, TextAndBytesPerSample) {
  P<CAudioFormat> f = CAudioFormat::create(44100, 16, 2);
  EXPECT_EQ(f->toString(), "Sample Rate: 44100 Channel: 2 Bits: 16");
  EXPECT_EQ(f->getBytesPerSample(), 2);
  // Whole bytes only: 12 / 8 is cut to 1.
  EXPECT_EQ(CAudioFormat::create(8000, 12, 1)->getBytesPerSample(), 1);
}

} // namespace veko::media::test
