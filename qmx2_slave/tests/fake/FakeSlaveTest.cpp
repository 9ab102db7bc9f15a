// The framework against a slave that breaks at one step of its life: the
// fake slave of this folder stands for the slave program, and the plug-in
// name it is started with says its fault and the step (see FakeSlave.cpp).
// Whatever the slave does, the call at that step fails with an error of
// the library's family, every slave that the host gave up has ended, the
// host runs on, and the next plug-in's slaves serve a whole life.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/CEncapsulatedSource.h"
#include "qmx2/remote/CPluginModuleBoxed.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "qmx2/remote/CSlavePool.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"

namespace {

using namespace qmx2::common;
using veko::P;
using veko::String;

// Short enough for a table of stalls, long enough for a loaded machine;
// a trickling slave takes more than twice as long for its shortest reply.
constexpr int32_t CallTimeoutMs = 5000;

std::string pidsFile() { return std::string(QMX2_FAKE_SLAVE_DIR) + "/pids-" + std::to_string(::getpid()); }

class FakeSlaveEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", QMX2_FAKE_SLAVE_DIR, 1);
    ::setenv("QMX2_SLAVETEST_PIDS", pidsFile().c_str(), 1);
    CSlaveHandler::setCallTimeout(CallTimeoutMs);
    // No slave is kept: each source's slave is told to quit at its close.
    CSlavePool::setLimits(0, 0);
  }
  void TearDown() override { std::remove(pidsFile().c_str()); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FakeSlaveEnvironment);

// The host's acts in a slave's life, as bits of what failed.
enum Act : unsigned { None = 0, Query = 1, Open = 2, Read = 4, Close = 8 };

std::string actsText(unsigned acts) {
  std::string text;
  for (auto [bit, name] : {std::pair{Query, "query"}, {Open, "open"}, {Read, "read"}, {Close, "close"}})
    if (acts & bit) text += std::string(text.empty() ? "" : "+") + name;
  return text.empty() ? "none" : text;
}

// The slaves started since the last call, by the pids they wrote.
std::set<int> takeSlavePids() {
  std::set<int> pids;
  {
    std::ifstream in(pidsFile());
    pids.insert(std::istream_iterator<int>(in), std::istream_iterator<int>());
  }
  std::remove(pidsFile().c_str());
  return pids;
}

// Gone, or a zombie nobody has reaped yet.
bool hasEnded(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

bool endsWithin(int pid, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!hasEnded(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct SStep {
  const char* step;
  std::vector<const char*> faults;
  unsigned fails;
  // The host lets the slave go at this step without a reply to wait for:
  // one that hangs then is not waited for either.
  bool notWaitedFor = false;
  // Chunks cross the pipe, a call each round trip, instead of the shared
  // ring, whose later chunks the slave queues without being asked.
  bool overThePipe = false;
};

// The ring size of the boxed sources made meanwhile.
struct SRingBytes {
  int32_t before = CEncapsulatedSource::getRingBytes();
  explicit SRingBytes(int32_t bytes) { CEncapsulatedSource::setRingBytes(bytes); }
  ~SRingBytes() { CEncapsulatedSource::setRingBytes(before); }
};

const std::vector<const char*> everyFault = {"hangup", "die", "stall", "garbage", "lie", "trickle"};

class FakeSlave : public ::testing::Test {
protected:
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  IQMXPlugin::SSourceParams params = makeSourceParams(44100, 2, 2, true);

  P<veko::IURI> file(const std::string& name) {
    return veko::getPathes()->nativePathToURI(String::fromUTF8(std::string(QMX2_FAKE_SLAVE_DIR) + "/" + name));
  }

  // A query, then a source opened, read to its end and closed: the acts
  // that failed, each with an error of the library's family.
  unsigned life(const std::string& pluginName, int* chunks = nullptr) {
    unsigned failed = None;
    auto module = veko::makeP<CPluginModuleBoxed>(context.get(), String::fromUTF8(pluginName), nullptr);
    try {
      EXPECT_EQ(module->getValidTypes(), 2 | 16);
    } catch (const veko::CException&) {
      failed |= Query;
    }
    P<ISource> source = module->tryCreateSource(file("long.tst").get(), 2, false, &params);
    auto* audio = veko::castTo<IAudioSource>(source.get());
    try {
      source->open();
    } catch (const veko::CException&) {
      failed |= Open;
    }
    int read = 0;
    if (!(failed & Open)) {
      try {
        while (audio->getNextAudioChunk()) ++read;
      } catch (const veko::CException&) {
        failed |= Read;
      }
    }
    try {
      source->close();
    } catch (const veko::CException&) {
      failed |= Close;
    }
    if (chunks) *chunks = read;
    return failed;
  }

  void runSteps(const std::vector<SStep>& steps) {
    takeSlavePids();
    for (const SStep& s : steps) {
      for (const char* fault : s.faults) {
        const std::string name = std::string(fault) + "@" + s.step;
        SCOPED_TRACE(name);
        // A slave that never connects is waited for no longer than this.
        const int32_t connectTimeout = CSlaveHandler::getConnectTimeout();
        if (std::string(s.step) == "start") CSlaveHandler::setConnectTimeout(CallTimeoutMs);
        unsigned failed = None;
        {
          SRingBytes ring(s.overThePipe ? 0 : CEncapsulatedSource::getRingBytes());
          failed = life(name);
        }
        CSlaveHandler::setConnectTimeout(connectTimeout);
        EXPECT_EQ(actsText(failed), actsText(s.fails));
        const bool waited = !(s.notWaitedFor && std::set<std::string>{"hangup", "stall", "lie"}.count(fault));
        for (int pid : takeSlavePids()) {
          if (waited) {
            EXPECT_TRUE(endsWithin(pid, std::chrono::seconds(30))) << "slave " << pid << " left running";
          }
        }
        // The host runs on: the next plug-in's slaves serve a whole life.
        int chunks = 0;
        EXPECT_EQ(actsText(life("good", &chunks)), "none");
        EXPECT_EQ(chunks, 2000);
        takeSlavePids();
      }
    }
  }
};

// Its own suite: the two tables run side by side.
class FakeSlaveServing : public FakeSlave {};

TEST_F(FakeSlave, GoodSlaveServesAWholeLife) {
  int chunks = 0;
  EXPECT_EQ(actsText(life("good", &chunks)), "none");
  EXPECT_EQ(chunks, 2000);
  for (int pid : takeSlavePids()) EXPECT_TRUE(endsWithin(pid, std::chrono::seconds(30)));
}

// Up to the first call its plug-in serves: a slave that dies or waits
// before it connects, that hangs up right after connecting (the host's
// crash of old), and faults in the log fetch every start makes (the
// query's and the source's slave alike) or in the query itself.
TEST_F(FakeSlave, FaultWhileStartingCostsTheActThatStartedIt) {
  runSteps({
      {"start", {"die", "stall"}, Query | Open},
      {"connect", everyFault, Query | Open},
      {"getLog", everyFault, Query | Open},
      {"getValidTypes", everyFault, Query},
  });
}

// A source's life: its creation, its open (a one-way call, answered by the
// next one), its reads (the first through the ring, after which the slave
// queues the chunks unasked; over the pipe the first and a later round
// trip), its close and the quit that ends its slave; the last two are
// one-way and cost nothing.
TEST_F(FakeSlaveServing, FaultWhileServingCostsTheCallItHappensIn) {
  runSteps({
      {"tryCreateSource", everyFault, Open},
      {"open", everyFault, Open},
      {"getNextAudioSlots", everyFault, Read},
      {"getNextAudioChunks", everyFault, Read, false, true},
      {"getNextAudioChunks#3", everyFault, Read, false, true},
      {"close", everyFault, None, true},
      {"Quit", everyFault, None, true},
  });
}

} // namespace
