// The example host as a user runs it: exit codes, messages and output of
// the built program, run as a child process on files the tests make.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "support/HostRoad.h"
#include "veko/tests/support/SpecialFiles.h"

extern char** environ;

namespace {

using hostroad::put16;
using hostroad::put32;

struct HostRun {
  int exit = -1;
  std::string out, err;
};

// Runs the host with the arguments; stderr on a terminal of its own when
// asked; files it writes limited in size when a limit is given (writes past
// it fail, as on a full disk).
HostRun runHost(const std::vector<std::string>& arguments, bool terminal = false, rlim_t fileSizeLimit = 0) {
  std::vector<std::string> words = {TRACKWRIGHT_HOST};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int out[2], err[2] = {-1, -1};
  int master = -1, slave = -1;
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  if (terminal ? ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 : ::pipe2(err, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, terminal ? slave : err[1], 2);
  if (terminal) posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = -1;
  // The child inherits the limit and the ignored SIGXFSZ; this process
  // keeps them only while it spawns. Both are the process's, and runs
  // start from several threads: one spawn at a time, or a run would get
  // another's limit or none.
  static std::mutex spawning;
  std::unique_lock<std::mutex> spawnLock(spawning);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  if (fileSizeLimit) {
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limited = {fileSizeLimit, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (fileSizeLimit) {
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
  }
  spawnLock.unlock();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(terminal ? slave : err[1]);
  HostRun run;
  if (spawned != 0) return run;
  std::array<pollfd, 2> fds = {pollfd{out[0], POLLIN, 0}, pollfd{terminal ? master : err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        // A terminal's master reads EIO once the child has closed its side.
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  if (open > 0) ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A PCM WAV of a 440 Hz sine in any depth of 8 to 32 bits.
void writeWav(const std::filesystem::path& path, int32_t rate, int32_t channels, int32_t bits, double seconds) {
  const int32_t bytes = bits / 8;
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  hostroad::writePcmHeader(out, rate, channels, bits, frames);
  const double peak = bits == 8 ? 100.0 : 0.4 * static_cast<double>((int64_t{1} << (bits - 1)) - 1);
  for (uint32_t f = 0; f < frames; ++f) {
    auto v = static_cast<int64_t>(peak * std::sin(2.0 * M_PI * 440.0 * f / rate));
    if (bits == 8) v += 128;
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t b = 0; b < bytes; ++b) out.put(static_cast<char>((v >> (8 * b)) & 0xff));
  }
}

// Runs each case's work a few at a time (each run starts a library and
// its slaves), the results in the cases' order.
template <class Result, class Case, class Work>
std::vector<Result> runInBatches(const Case& cases, Work work) {
  std::vector<Result> results;
  std::vector<std::future<Result>> batch;
  for (const auto& c : cases) {
    batch.push_back(std::async(std::launch::async, [&c, &work] { return work(c); }));
    if (batch.size() == 4) {
      for (auto& f : batch) results.push_back(f.get());
      batch.clear();
    }
  }
  for (auto& f : batch) results.push_back(f.get());
  return results;
}

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Host : public ::testing::Test {
protected:
  std::filesystem::path folder;
  std::filesystem::path soundConfig;
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    folder = std::filesystem::temp_directory_path() /
             ("twhost-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // The runs find no sound device, whatever the machine has: ALSA knows
    // only a default device that cannot be opened, JACK a server that does
    // not run.
    // Beside the folder: the tests count what the runs leave in it.
    soundConfig = folder.string() + "-no-sound.conf";
    std::ofstream(soundConfig) << "pcm.!default {\n  type hw\n  card 99\n}\n";
    ::setenv("ALSA_CONFIG_PATH", soundConfig.c_str(), 1);
    ::setenv("JACK_DEFAULT_SERVER", ("twhost-none-" + std::to_string(::getpid())).c_str(), 1);
    // Another program of the user holds the single-instance claim, as a
    // running application would: the command-line host must not mind.
    TRACKWRIGHT_OnBeforeStartup();
  }
  void TearDown() override {
    ::unsetenv("ALSA_CONFIG_PATH");
    ::unsetenv("JACK_DEFAULT_SERVER");
    std::filesystem::remove(soundConfig);
    std::filesystem::remove_all(folder);
  }
  std::string path(const std::string& name) { return (folder / name).string(); }
};

// What every run's stderr must not show a user.
void expectNothingInternal(const HostRun& run) {
  static const std::regex className("\\bC[A-Z][A-Za-z0-9]*[a-z][A-Za-z0-9]*(::|: )");
  EXPECT_FALSE(std::regex_search(run.err, className)) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find(" @ 0x")) << run.err;  // libav's own log lines
  EXPECT_EQ(std::string::npos, run.err.find("another instance")) << run.err;
}

TEST_F(Host, ExitCodesAndMessages) {
  writeWav(folder / "sine.wav", 44100, 2, 16, 0.5);
  std::ofstream(folder / "text.mp3") << "just some text\n";
  std::filesystem::create_directories(folder / "folder.wav");
  std::filesystem::copy_file(folder / "sine.wav", folder / "wave.mp3");
  std::filesystem::create_symlink(folder / "sine.wav", folder / "link.wav");
  const std::string sine = path("sine.wav");
  const std::string wave = contentOf(folder / "sine.wav");
  const struct {
    std::vector<std::string> arguments;
    int exit;
    std::string out;  // found in stdout ("" for none wanted)
    std::string err;  // found in stderr ("" for an empty stderr); all of it when the run succeeds
  } cases[] = {
      {{}, 2, "", "no command given"},
      {{"--help"}, 0, "usage: trackwright_host", ""},
      {{"info", "--help"}, 0, "Exit codes: 0 success, 1 failure, 2 usage.", ""},
      {{"--version"}, 0, "trackwright_host 7", ""},
      {{"bogus", sine}, 2, "", "unknown command: bogus"},
      {{"--frobnicate", "info", sine}, 2, "", "unknown option: --frobnicate"},
      {{"info"}, 2, "", "missing arguments for: info"},
      {{"info", sine, "more"}, 2, "", "too many arguments for: info"},
      {{"encode", sine}, 2, "", "missing arguments for: encode"},
      {{"encode", "--rate", "fast", sine, path("o.wav")}, 2, "", "not a valid value for: --rate"},
      {{"encode", "--bits", "12", sine, path("o.wav")}, 2, "", "not a valid value for: --bits"},
      {{"encode", "--channels"}, 2, "", "a value is missing after: --channels"},
      {{"info", "--rate", "48000", sine}, 2, "", "are options of: encode"},
      {{"tags", sine, "tempo=3"}, 2, "", "unknown field 'tempo' (the fields are title, artist, album"},
      {{"tags", sine, "bogus=1"}, 2, "", "unknown field 'bogus'"},
      {{"tags", sine, "title"}, 2, "", "not a field=value: title"},
      {{"encode", "--rate", "96000", sine, path("o.mp3")}, 1, "",
       "cannot write '" + path("o.mp3") + "': MP3 holds the sample rates 8000, 11025, 12000, 16000, 22050, 24000, "
       "32000, 44100, 48000 Hz, not 96000 Hz"},
      {{"encode", "--rate", "44000", sine, path("o.opus")}, 1, "", "Opus holds the sample rates"},
      {{"encode", "--rate", "96000", sine, path("o.wma")}, 1, "", "WMA holds sample rates up to 48000 Hz, not 96000 Hz"},
      {{"tags", sine, "track=abc"}, 2, "", "not a valid track (a number, or NUMBER/TOTAL): track=abc"},
      {{"tags", sine, "title=T", "year=19x9"}, 2, "", "not a valid year (a year of up to four digits): year=19x9"},
      {{"tags", sine, "track=3/"}, 2, "", "not a valid track"},
      {{"info", sine}, 0, sine + ": 0.500 s, 44100 Hz, 2 channels, 16 bits\n", ""},
      {{"info", path("missing.wav")}, 1, "",
       "trackwright_host: cannot open '" + path("missing.wav") + "': The file '" + path("missing.wav") +
           "' was not found.\n"},
      {{"info", path("folder.wav")}, 1, "", "cannot open '" + path("folder.wav") + "': '" + path("folder.wav") +
                                                "' is a folder, not an audio file."},
      {{"info", path("text.mp3")}, 1, "",
       "cannot open '" + path("text.mp3") + "': it is no audio file: its content is not that of a 'mp3' file\n"},
      {{"encode", path("text.mp3"), path("o.wav")}, 1, "", "cannot open '" + path("text.mp3") + "': it is no audio file"},
      {{"play", path("text.mp3")}, 1, "", "cannot open '" + path("text.mp3") + "': it is no audio file"},
      {{"info", "http://127.0.0.1:9/song.mp3"}, 1, "", "This type of URI ('http://127.0.0.1:9/song.mp3') is not supported."},
      {{"play", path("missing.wav")}, 1, "", "cannot open '" + path("missing.wav") + "': The file '"},
      {{"encode", sine, path("out.xyz")}, 1, "",
       "cannot write '" + path("out.xyz") + "': no writer for 'xyz' files; the extensions that can be written are "},
      {{"encode", sine, path("folder.wav")}, 1, "", "cannot write '" + path("folder.wav") + "': it is a folder"},
      {{"encode", sine, path("noextension")}, 1, "",
       "cannot write '" + path("noextension") + "': the name has no extension to choose the format by"},
      {{"encode", sine, sine}, 1, "", "cannot encode '" + sine + "': the output is the input file itself"},
      {{"encode", sine, path("link.wav")}, 1, "", "the output is the input file itself"},
      {{"encode", path("missing.wav"), path("o.flac")}, 1, "", "cannot open '" + path("missing.wav") + "'"},
      {{"tags", path("missing.mp3")}, 1, "", "cannot read the tags of '" + path("missing.mp3") + "': No such file"},
      {{"tags", path("folder.wav")}, 1, "", "not a regular file"},
      {{"tags", path("text.mp3")}, 1, "", "cannot read the tags of '" + path("text.mp3") + "': its content is not a 'mp3' file"},
      {{"tags", path("wave.mp3"), "title=Wrong"}, 1, "", "its content is not a 'mp3' file"},
      {{"play", path("sine.wav")}, 0, "stopped\n",
       "trackwright_host: no audio output device could be opened; playing to the silent device\n"},
  };
  std::vector<HostRun> runs = runInBatches<HostRun>(cases, [](const auto& c) { return runHost(c.arguments); });
  size_t index = 0;
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += " " + a;
    SCOPED_TRACE(line);
    const HostRun& run = runs[index++];
    EXPECT_EQ(c.exit, run.exit) << run.err;
    if (c.out.empty()) EXPECT_EQ("", run.out);
    else EXPECT_NE(std::string::npos, run.out.find(c.out)) << run.out;
    // A run that succeeds says nothing more than its case: a notice once.
    if (c.err.empty() || c.exit == 0) EXPECT_EQ(c.err, run.err);
    else EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
    // Usage errors point to the help; failures say what, which file and why.
    if (c.exit == 2) {
      EXPECT_NE(std::string::npos, run.err.find("Try 'trackwright_host --help'.")) << run.err;
    } else if (c.exit == 1) {
      EXPECT_EQ(0u, run.err.rfind("trackwright_host: ", 0)) << run.err;
    }
    expectNothingInternal(run);
  }
  // Refused runs wrote nothing.
  EXPECT_EQ(wave, contentOf(folder / "sine.wav"));
  EXPECT_EQ(wave, contentOf(folder / "wave.mp3"));
  for (const char* name : {"o.wav", "o.flac", "o.mp3", "o.opus", "o.wma", "out.xyz", "noextension"}) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(Host, EncodeKeepsTheSourceFormatWhereTheTargetHoldsIt) {
  const struct {
    int32_t rate, channels, bits;
    const char* target;
    std::vector<std::string> options;
    const char* format;  // as info prints it
  } cases[] = {
      {96000, 2, 24, "flac", {}, "96000 Hz, 2 channels, 24 bits"},
      {96000, 2, 24, "ape", {}, "96000 Hz, 2 channels, 24 bits"},
      {96000, 2, 24, "wav", {}, "96000 Hz, 2 channels, 24 bits"},
      {22050, 1, 16, "flac", {}, "22050 Hz, 1 channel, 16 bits"},
      {22050, 1, 16, "wav", {}, "22050 Hz, 1 channel, 16 bits"},
      {48000, 1, 8, "wav", {}, "48000 Hz, 1 channel, 8 bits"},
      {32000, 1, 16, "mp3", {}, "32000 Hz, 1 channel"},
      {96000, 2, 24, "mp3", {}, "48000 Hz, 2 channels"},
      {96000, 2, 24, "wav", {"--rate", "44100", "--channels", "1", "--bits", "16"}, "44100 Hz, 1 channel, 16 bits"},
      {22050, 1, 16, "flac", {"--channels", "2", "--rate", "48000"}, "48000 Hz, 2 channels, 16 bits"},
  };
  for (size_t n = 0; n < std::size(cases); ++n)
    writeWav(path("in" + std::to_string(n) + ".wav"), cases[n].rate, cases[n].channels, cases[n].bits, 0.25);
  // Each case encodes, then reads what it wrote.
  std::vector<std::pair<HostRun, HostRun>> runs =
      runInBatches<std::pair<HostRun, HostRun>>(cases, [&](const auto& c) {
        const size_t n = static_cast<size_t>(&c - cases);
        const std::string out = path("out" + std::to_string(n) + "." + c.target);
        std::vector<std::string> arguments = {"encode"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {path("in" + std::to_string(n) + ".wav"), out});
        HostRun encoded = runHost(arguments);
        return std::make_pair(encoded, encoded.exit == 0 ? runHost({"info", out}) : HostRun{});
      });
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.channels) + "/" + std::to_string(c.bits) + " to " +
                 c.target);
    const auto& [encoded, info] = runs[n];
    EXPECT_EQ(0, encoded.exit) << encoded.err;
    EXPECT_EQ(0, info.exit) << info.err;
    EXPECT_NE(std::string::npos, info.out.find(c.format)) << info.out;
  }
}

// The tag formats the host names take tags and give them back, Monkey's
// Audio among them.
TEST_F(Host, TagsAreWrittenAndReadBackInEveryTaggedFormat) {
  writeWav(folder / "sine.wav", 44100, 2, 16, 0.25);
  const std::vector<std::string> targets = {"flac", "ape", "mp3"};
  std::vector<HostRun> runs = runInBatches<HostRun>(targets, [&](const std::string& target) {
    const std::string out = path("tagged." + target);
    HostRun encoded = runHost({"encode", path("sine.wav"), out});
    if (encoded.exit != 0) return encoded;
    HostRun tagged = runHost({"tags", out, "title=Kettle Song", "artist=The Host"});
    if (tagged.exit != 0) return tagged;
    return runHost({"tags", out});
  });
  for (size_t n = 0; n < targets.size(); ++n) {
    SCOPED_TRACE(targets[n]);
    EXPECT_EQ(0, runs[n].exit) << runs[n].err;
    EXPECT_NE(std::string::npos, runs[n].out.find("title: Kettle Song\nartist: The Host\n")) << runs[n].out;
  }
}

// A field the file's tag format has no room for is named, not dropped in
// silence; the fields it holds are stored.
TEST_F(Host, TagsNameTheFieldsAFormatCannotHold) {
  writeWav(folder / "sine.wav", 44100, 2, 16, 0.25);
  HostRun wave = runHost({"tags", path("sine.wav"), "title=Kept", "album=X", "albumartist=VA"});
  EXPECT_EQ(1, wave.exit) << wave.err;
  EXPECT_EQ("trackwright_host: cannot store every field in '" + path("sine.wav") +
                "': the file's tag format cannot hold album, albumartist; the other fields are stored\n",
            wave.err);
  EXPECT_NE(std::string::npos, wave.out.find("title: Kept\n")) << wave.out;
  HostRun read = runHost({"tags", path("sine.wav")});
  EXPECT_EQ(0, read.exit) << read.err;
  EXPECT_NE(std::string::npos, read.out.find("title: Kept\n")) << read.out;

  ASSERT_EQ(0, runHost({"encode", path("sine.wav"), path("tagged.mp3")}).exit);
  HostRun mp3 = runHost({"tags", path("tagged.mp3"), "track=3/12", "year=1999", "albumartist=VA"});
  EXPECT_EQ(0, mp3.exit) << mp3.err;
  EXPECT_EQ("", mp3.err);
  EXPECT_NE(std::string::npos, mp3.out.find("albumartist: VA\ntrack: 3/12\nyear: 1999\n")) << mp3.out;
  // A refused value leaves the stored one.
  EXPECT_EQ(2, runHost({"tags", path("tagged.mp3"), "year=abc"}).exit);
  EXPECT_NE(std::string::npos, runHost({"tags", path("tagged.mp3")}).out.find("year: 1999\n"));
}

// A disk that fills up during the encode: every writer's failure names the
// output the user gave, never the hidden file it was written under, and
// nothing is left behind.
// Starts the host with stdin, stdout and stderr on /dev/null; -1 when it
// could not be started.
pid_t startHost(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {TRACKWRIGHT_HOST};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Whether a file whose name holds the text is in the folder.
bool holdsFileNamed(const std::filesystem::path& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(text) != std::string::npos) return true;
  return false;
}

// An encode stopped by SIGINT, SIGTERM or SIGHUP once it has begun (its
// hidden file is there) ends by that signal, as the shell reports it, and
// leaves nothing of its output.
TEST_F(Host, AnEncodeStoppedByASignalLeavesNothing) {
  writeWav(folder / "long.wav", 44100, 2, 16, 300.0);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    pid_t pid = startHost({"--quiet", "encode", path("long.wav"), path("o.mp3")});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool begun = false;
    // The hidden file appears as the encode begins; a generous deadline.
    for (int i = 0; i < 6000 && !begun; ++i) {
      begun = holdsFileNamed(folder, ".partial-");
      if (!begun && ::waitpid(pid, &status, WNOHANG) == pid) break;
      if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(begun) << "the encode did not begin";
    ::kill(pid, signalNumber);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ((std::vector<std::string>{"long.wav"}), left);
  }
}

// An encode onto a link writes the file it leads to and keeps the link;
// onto a FIFO, a socket or a link to /dev/null it is refused by name and
// the special file stays.
TEST_F(Host, AnEncodeFollowsALinkAndRefusesSpecialFiles) {
  writeWav(folder / "sine.wav", 44100, 2, 16, 0.5);
  std::vector<std::string> made = {"sine.wav"};
  for (const veko::test::SaveTarget& target : veko::test::saveTargets()) {
    SCOPED_TRACE(target.name);
    std::string name = "t" + std::to_string(made.size()) + ".flac";
    made.push_back(name);
    ASSERT_TRUE(veko::test::makeSaveTarget(target.kind, path(name)));
    HostRun run = runHost({"--quiet", "encode", path("sine.wav"), path(name)});
    if (veko::test::isWrittenThrough(target.kind)) {
      EXPECT_EQ(0, run.exit) << run.err;
      std::string written = contentOf(path(name + ".target"));
      EXPECT_EQ(0u, written.rfind("fLaC", 0));
      EXPECT_TRUE(veko::test::isLeftAsItShould(target.kind, path(name), written));
    } else {
      EXPECT_EQ(1, run.exit) << run.err;
      EXPECT_NE(std::string::npos, run.err.find("cannot write '" + path(name) + "'")) << run.err;
      EXPECT_NE(std::string::npos, run.err.find("no regular file")) << run.err;
      EXPECT_TRUE(veko::test::isLeftAsItShould(target.kind, path(name), ""));
    }
    expectNothingInternal(run);
  }
  EXPECT_EQ(veko::test::strayFiles(folder.string(), made), std::vector<std::string>{});
}

TEST_F(Host, AFullDiskNamesTheOutputInEveryFormat) {
  writeWav(folder / "long.wav", 44100, 2, 16, 20.0);
  const std::vector<std::string> targets = {"flac", "mp3", "ogg", "opus", "m4a", "wma", "ape", "wav"};
  std::vector<HostRun> runs = runInBatches<HostRun>(targets, [&](const std::string& target) {
    return runHost({"--quiet", "encode", path("long.wav"), path("full." + target)}, false, 16000);
  });
  for (size_t n = 0; n < targets.size(); ++n) {
    SCOPED_TRACE(targets[n]);
    const HostRun& run = runs[n];
    EXPECT_EQ(1, run.exit) << run.err;
    EXPECT_EQ(0u, run.err.rfind("trackwright_host: encoding failed for '" + path("full." + targets[n]) + "': ", 0))
        << run.err;
    EXPECT_EQ(std::string::npos, run.err.find(".partial-")) << run.err;
    // One line: the failure, no second report of the writer's close.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    expectNothingInternal(run);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ((std::vector<std::string>{"long.wav"}), left);
}

TEST_F(Host, ProgressOnlyOnATerminalAndNeverUnderAnError) {
  writeWav(folder / "sine.wav", 44100, 2, 16, 2.0);
  const struct {
    bool terminal;
    bool quiet;
    bool bar;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal ? "terminal" : "pipe") + (c.quiet ? " quiet" : ""));
    std::vector<std::string> arguments;
    if (c.quiet) arguments.push_back("--quiet");
    arguments.insert(arguments.end(), {"encode", path("sine.wav"), path("out" + std::to_string(n++) + ".flac")});
    HostRun run = runHost(arguments, c.terminal);
    EXPECT_EQ(0, run.exit) << run.err;
    EXPECT_EQ(c.bar, run.err.find("100%") != std::string::npos) << run.err;
    EXPECT_EQ(c.bar, run.err.find("[####") != std::string::npos) << run.err;
  }
  // An error after the bar began starts a line of its own: the disk is
  // full (a file-size limit) a second into the output; nothing is left.
  HostRun failed = runHost({"encode", path("sine.wav"), path("full.wav")}, true, 100000);
  EXPECT_EQ(1, failed.exit);
  EXPECT_NE(std::string::npos, failed.err.find("]   0%")) << failed.err;
  size_t at = failed.err.find("trackwright_host: encoding failed for '" + path("full.wav") + "': ");
  ASSERT_NE(std::string::npos, at) << failed.err;
  EXPECT_TRUE(at > 0 && failed.err[at - 1] == '\n') << failed.err;
  expectNothingInternal(failed);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ((std::vector<std::string>{"out0.flac", "out1.flac", "out2.flac", "sine.wav"}), left);
}

} // namespace
