// A plug-in for the boxed tests. Its sources deliver 4096-frame stereo
// 16-bit chunks of a ramp (20 of them, 2000 for a file named with "long").
// Words in the file name make it misbehave inside the slave: "refuse"
// (no source), "killopen" / "segvopen" (dies in open), "killclose" (dies
// in close), "killread",
// "stopread", "garbage", "huge", "badslot", "badsize" (at the third chunk,
// or the hundredth with "late": dies, stops, writes junk into the pipe, or
// a reply claiming a gigabyte chunk, a slot outside the ring or a negative
// size); a file named with "sized" has as many chunks as it has bytes,
// counted at each open; writers write
// the raw samples to the file, "writefail" fails every write. When
// QMX2_SLAVETEST_PIDS names a file, each plug-in made appends its pid.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/plugin/PluginEntry.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace {

using namespace qmx2::common;
using veko::P;
using veko::String;

constexpr int32_t Frames = 4096;

std::string nameOf(veko::IURI* uri) { return uri ? uri->getFileName().toStdString() : std::string(); }
bool has(veko::IURI* uri, const char* word) { return nameOf(uri).find(word) != std::string::npos; }

// Writes into every socket the slave holds: the pipe.
void writeToPipe(const void* bytes, size_t count) {
  for (int fd = 3; fd < 1024; ++fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) {
      ssize_t ignored = ::send(fd, bytes, count, MSG_NOSIGNAL);
      (void)ignored;
    }
  }
}

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putString(std::string& out, const std::string& s) {
  putU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

class TestSource : public veko::CObject, public virtual IAudioSource {
public:
  TestSource(veko::IURI* u, veko::IMemoryManager* m)
      : uri(u->clone()), memory(m), chunks(has(u, "long") ? 2000 : 20) {}
  bool isOpened() override { return opened; }
  void open() override {
    if (has(uri.get(), "killopen")) ::raise(SIGKILL);
    if (has(uri.get(), "segvopen")) ::raise(SIGSEGV);
    if (has(uri.get(), "sized")) {
      struct stat info;
      std::string path = veko::uriToPath(*uri).toStdString();
      chunks = ::stat(path.c_str(), &info) == 0 ? static_cast<int32_t>(info.st_size) : 0;
    }
    opened = true;
  }
  void close() override {
    if (has(uri.get(), "killclose")) ::raise(SIGKILL);
    opened = false;
  }
  void skipToTime(double t) override { index = static_cast<int32_t>(t * 44100 / Frames); }
  double getDuration() override { return static_cast<double>(chunks) * Frames / 44100; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return index >= chunks; }
  void setStartTime(double t) override { start = t; }
  double getStartTime() override { return start; }
  P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return String::fromLatin1("qmx2_slavetest"); }
  P<IAudioStreamInfos> getAudioStreamInfos() override {
    P<CAudioStreamInfos> infos = createAudioStreamInfos();
    infos->addAudioInfo(veko::makeP<CAudioInfo>(0, String::fromLatin1("und"), String()).get());
    return infos;
  }
  void setAudioStream(int32_t) override {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (isEOF()) return nullptr;
    if (index == (has(uri.get(), "late") ? 100 : 2)) misbehave();
    // Blocks come from the context's manager, as real plug-ins take them.
    P<veko::IMemoryBlock> block = memory ? memory->getBlock(Frames * 4) : veko::CMemoryBlock::create(Frames * 4);
    auto* samples = reinterpret_cast<int16_t*>(block->getData());
    for (int32_t i = 0; i < Frames * 2; ++i) samples[i] = static_cast<int16_t>((index * Frames * 2 + i) & 0x7FFF);
    double t = static_cast<double>(index) * Frames / 44100;
    ++index;
    return qmx2::audio::createAudioChunk(t, block.get());
  }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  int32_t getChannelConfiguration() override { return ChannelConfigurationStereo; }

private:
  void misbehave() {
    if (has(uri.get(), "killread")) ::raise(SIGKILL);
    if (has(uri.get(), "stopread")) ::raise(SIGSTOP);
    if (has(uri.get(), "garbage")) {
      std::string junk(64, '\xEE');
      writeToPipe(junk.data(), junk.size());
    }
    // A reply of one chunk slot (chunks come through the ring), not at
    // the end: inline with a gigabyte, outside the ring, or negative.
    auto slotReply = [](uint32_t offset, uint32_t size) {
      std::string reply;
      putString(reply, "return");
      putString(reply, "Result");
      reply.push_back('\0');  // an object follows
      putU32(reply, 1);
      reply.push_back('\0');
      reply.append(8, '\0');  // its start time
      putU32(reply, offset);
      putU32(reply, size);
      writeToPipe(reply.data(), reply.size());
    };
    if (has(uri.get(), "huge")) slotReply(0xFFFFFFFFu, 0x7FFFFFF0u);
    if (has(uri.get(), "badslot")) slotReply(0x7FFFFF00u, 16);
    if (has(uri.get(), "badsize")) slotReply(0, 0xFFFFFFFBu);
  }

  P<veko::IURI> uri;
  P<veko::IMemoryManager> memory;
  int32_t chunks;
  int32_t index = 0;
  double start = 0;
  bool opened = false;
};

class TestFormat : public veko::CObject, public virtual IAudioFormat {
public:
  explicit TestFormat(veko::IURI* u) : uri(u->clone()) {}
  ~TestFormat() override {
    if (file) std::fclose(file);
  }
  bool isOpened() override { return file != nullptr; }
  void open() override {
    std::string path = veko::getPathes()->uriToNativePath(*uri, false).toStdString();
    file = std::fopen(path.c_str(), "wb");
    if (!file) throw CQMXError(String::fromLatin1("cannot create file"));
  }
  void close() override {
    if (file) std::fclose(file);
    file = nullptr;
  }
  P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return String::fromLatin1("qmx2_slavetest"); }
  int64_t getEstimatedSizeBytes(double d) override { return static_cast<int64_t>(d * 176400.0); }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  void setAudioQuality(double) override {}
  void setAudioBitRate(int32_t, int32_t, int32_t) override {}
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override {
    if (has(uri.get(), "writefail")) throw CQMXError(String::fromLatin1("disk full"));
    if (!file) throw CQMXError(String::fromLatin1("not open"));
    std::fwrite(chunk->getData(), 1, static_cast<size_t>(chunk->getSize()), file);
  }

private:
  P<veko::IURI> uri;
  FILE* file = nullptr;
};

class TestPlugin : public veko::CObject, public virtual IQMXPlugin {
public:
  explicit TestPlugin(IQMXContext* context) : memory(context ? context->getMemoryManager() : nullptr) {
    if (const char* pids = std::getenv("QMX2_SLAVETEST_PIDS")) {
      if (FILE* f = std::fopen(pids, "a")) {
        std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
        std::fclose(f);
      }
    }
  }
  String getPluginName() override { return String::fromLatin1("qmx2_slavetest"); }
  int32_t getValidTypes() override { return 2 | 16; }
  P<IPluginExtensions> getValidExtensions(int32_t) override {
    P<CPluginExtensions> e = createPluginExtensions();
    e->add(String::fromLatin1("tst"));
    e->add(String::fromLatin1("raw"));
    return e;
  }
  P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool, SSourceParams*) override {
    if (!uri || has(uri, "refuse") || !(types & 2)) return nullptr;
    return veko::makeP<TestSource>(uri, memory.get());
  }
  P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t, bool, SFormatParams*) override {
    if (!uri || has(uri, "refuse")) return nullptr;
    return veko::makeP<TestFormat>(uri);
  }
  P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }

private:
  P<veko::IMemoryManager> memory;
};

} // namespace

QMX2_PLUGIN_EXPORT IQMXPlugin** qmx2_pluginCreate(IQMXPlugin** out, IQMXContext* context) {
  try {
    *out = new TestPlugin(context);
  } catch (...) {
    *out = nullptr;
  }
  return out;
}
