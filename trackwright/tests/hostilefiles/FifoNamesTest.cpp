// A FIFO under a media file's name, handed to every export that takes a
// name, as a careless or hostile host would: each call returns (a FIFO
// held open() until a writer came, in the library or in the boxed slave,
// and the host waited for the slave) with its error result and a recorded
// failure that says why. Each call runs on a thread of its own: should it
// not return within the generous deadline, the test opens the FIFO itself,
// which frees the waiting open, and fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/HostRoad.h"
#include "trackwright.h"

namespace {
using namespace hostroad;

constexpr auto Deadline = std::chrono::seconds(20);

uint8_t keepGoing(TRACKWRIGHT_Handle*, double, const float*, int32_t, int32_t) { return 1; }

class FifoNames : public EndToEnd {
protected:
  // A FIFO of that name in the test's folder.
  std::string fifo(const std::string& name) {
    std::string path = (folder / name).string();
    ::unlink(path.c_str());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
  }

  // Runs the call on a thread; true when it returned before the deadline.
  // Otherwise the FIFO is opened here for reading and writing, which ends
  // every open() waiting on it, and the thread is joined.
  bool returns(const std::string& what, const std::string& path, const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    const auto start = std::chrono::steady_clock::now();
    std::thread runner(std::move(task));
    bool inTime = done.wait_for(Deadline) == std::future_status::ready;
    // The time each call took, for the log: a refusal never waits.
    if (inTime)
      std::printf("%s: returned in %lld ms\n", what.c_str(),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count()));
    if (!inTime) {
      ADD_FAILURE() << what << " did not return within 20 s";
      int release = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
      done.wait();
      if (release >= 0) ::close(release);
    }
    runner.join();
    return inTime;
  }

  // A FLAC file, encoded through the library: a tag that holds pictures.
  void writeFlac(const std::string& name) {
    writeSineWav(folder / "tone.wav", 44100, 2, 0.5);
    const std::u16string wav = fileUri("tone.wav"), flac = fileUri(name);
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), 44100, 2, 2, 0);
    ASSERT_NE(source, nullptr) << lastError();
    TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(flac.c_str(), 44100, 2, 2, 0.0, 0, 0, 0);
    ASSERT_NE(format, nullptr) << lastError();
    TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
    ASSERT_NE(encoder, nullptr) << lastError();
    EXPECT_EQ(TRACKWRIGHT_AudioEncoder_Encode(encoder), 0) << lastError();
    for (TRACKWRIGHT_Handle* h : {encoder, format, source}) TRACKWRIGHT_Handle_Destroy(h);
  }

  void expectFailed(const std::string& what) { EXPECT_NE(lastError(), "<null>") << what; }

  void expectRefused(const std::string& what) {
    const std::string message = lastError();
    EXPECT_NE(message.find("no regular file"), std::string::npos) << what << ": " << message;
  }
};

// The names a host gives: by extension every plug-in and tag format, and
// none; each as a path and as a file URI.
const char* const Names[] = {"x.wav", "x.mp3", "x.flac", "x.ogg", "x.ape", "x.m4a", "x.jpg", "x"};

TEST_F(FifoNames, EverySourceTagAndPictureExportReturnsWithItsError) {
  writeFlac("tone.flac");
  for (const char* name : Names) {
    const std::string path = (folder / name).string();
    for (const std::u16string& given : {wide(path), wide("file://" + path)}) {
      SCOPED_TRACE(std::string(given.begin(), given.end()));
      // Afresh for each: a writer replaces the name with its file.
      fifo(name);
      const char16_t* uri = given.c_str();
      returns("CreateAudioSourceFromURI and Open", path, [&] {
        TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(uri, 44100, 2, 2, 0);
        if (source) {
          EXPECT_NE(TRACKWRIGHT_AudioSource_Open(source), 0);
          TRACKWRIGHT_Handle_Destroy(source);
        }
        expectRefused("a source");
      });
      returns("CreatePlayerFromURI", path, [&] {
        TRACKWRIGHT_Handle* player = TRACKWRIGHT_CreatePlayerFromURI(uri);
        if (player) {
          EXPECT_NE(TRACKWRIGHT_Player_Play(player), 0);
          TRACKWRIGHT_Handle_Destroy(player);
        }
        // The player's own words: the source's reason goes to the log.
        expectFailed("a player");
      });
      returns("an editor list", path, [&] {
        const std::u16string xml = wide("<Editor><Tracks><Track><SourceEndTime>1</SourceEndTime><Uri>" + path +
                                        "</Uri></Track></Tracks></Editor>");
        TRACKWRIGHT_Handle* list = TRACKWRIGHT_CreateAudioSourceFromEditorXml(xml.c_str(), 44100, 2, 2);
        ASSERT_NE(list, nullptr) << lastError();
        EXPECT_EQ(TRACKWRIGHT_AudioSource_FetchStreamSamples(list, &keepGoing, 0.1, 0), 0);
        expectRefused("an editor list");
        TRACKWRIGHT_Handle_Destroy(list);
      });
      returns("CreateFileTag", path, [&] {
        TRACKWRIGHT_Handle* tag = TRACKWRIGHT_CreateFileTag(uri);
        // A name of no tag format gets the empty tag, which reads nothing.
        if (tag) EXPECT_EQ(TRACKWRIGHT_UriSupportsFileTags(uri), 0);
        else expectRefused("a file tag");
        TRACKWRIGHT_Handle_Destroy(tag);
      });
      returns("CoverArt_GetImageDataFromUri", path, [&] {
        EXPECT_EQ(TRACKWRIGHT_CoverArt_GetImageDataFromUri(uri), nullptr);
        expectRefused("a picture");
      });
      returns("FileTag_StoreCoverArtWorkFromUri", path, [&] {
        const std::u16string tone = fileUri("tone.flac");
        TRACKWRIGHT_Handle* tag = TRACKWRIGHT_CreateFileTag(tone.c_str());
        ASSERT_NE(tag, nullptr) << lastError();
        EXPECT_EQ(TRACKWRIGHT_FileTag_StoreCoverArtWorkFromUri(tag, TRACKWRIGHT_COVER_FRONT, uri), 0);
        expectRefused("a picture for a tag");
        TRACKWRIGHT_FileTag_LoadAllCoverArtWorksFromFile(tag, uri);
        TRACKWRIGHT_Handle_Destroy(tag);
      });
      returns("CreateAudioFormatFromURI and Open", path, [&] {
        TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(uri, 44100, 2, 2, 0.0, 0, 0, 0);
        if (format) {
          TRACKWRIGHT_AudioFormat_Open(format);
          TRACKWRIGHT_AudioFormat_Close(format);
          TRACKWRIGHT_Handle_Destroy(format);
        }
      });
    }
  }
}

} // namespace

namespace {

// A source asked in a format no plug-in makes says what is refused: the
// file exists ("The file ... was not found" said otherwise).
TEST_F(FifoNames, ASourceInAFormatNoPlugInMakesSaysWhatIsRefused) {
  writeSineWav(folder / "tone.wav", 44100, 2, 0.5);
  const std::u16string uri = fileUri("tone.wav");
  const struct {
    int32_t rate, channels, bytes;
    const char* reason;
  } cases[] = {
      {1, 1, 1, "the asked sample rate of 1 Hz is outside the supported 1000 to 768000 Hz"},
      {44100, 9, 2, "9 channels of 2 bytes a sample, where 1 to 8 channels of 1 to 4 bytes are made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(TRACKWRIGHT_CreateAudioSourceFromURI(uri.c_str(), c.rate, c.channels, c.bytes, 0), nullptr);
    const std::string message = lastError();
    EXPECT_NE(message.find("is not supported: qmx2_wav: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

} // namespace
