/*
 * Checks a queue stream, whose written bytes are read back in order, and the copy loops copyTo and
 * writeFrom. The queue is at its end when it is both closed and empty; while open and empty it
 * just has nothing yet. Copy loops must therefore ask isEOF and not take a read of 0 bytes for the
 * end. The small streams defined here feed them the hard cases: empty reads, a negative count, a
 * cancelled copy and a producer on another thread. The queue takes no lock, so the threaded test
 * wraps it in one.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <thread>
#include <type_traits>

#include "StreamTestSupport.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CBufferedIOStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CSignalCancelQuery.h"
#include "veko/sync/ISignal.h"

namespace veko::test {

namespace {

// Makes a single read of at most count bytes and cuts the result to what came, so an empty string
// means that nothing was there.
std::string readText(IInStream& s, int32_t count) {
  std::string out(static_cast<size_t>(count), '\0');
  out.resize(static_cast<size_t>(s.read(out.data(), count)));
  return out;
}

// An input stream that counts reads and can be made to answer a fixed
// count, to watch the copy loops.
class CCountingSource : public CObject, public virtual IInStream {
public:
  // An answer of 0 stands for none: the stream then delivers its data.
  explicit CCountingSource(Bytes data, int32_t answer = 0) : bytes(std::move(data)), fixedAnswer(answer) {}
  int64_t getPosition() override { return offset; }
  int64_t getSize() override { return static_cast<int64_t>(bytes.size()); }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override { return read(b, n); }
  int32_t read(void* b, int32_t n) override {
    ++reads;
    // The fixed count is returned without touching the buffer or the position.
    if (fixedAnswer != 0) return fixedAnswer;
    // Every other read delivers nothing, as a pipe without data would.
    if (reads % 2 == 0) return 0;
    // Takes the smaller of the request and what is left, so a read at the end gives 0.
    int32_t k = std::min<int32_t>(n, static_cast<int32_t>(bytes.size()) - offset);
    std::copy_n(bytes.begin() + offset, k, static_cast<uint8_t*>(b));
    offset += k;
    return k;
  }
  int32_t readSome(void* b, int32_t n) override { return read(b, n); }
  int32_t skipFully(int32_t n) override { return n; }
  int32_t skip(int32_t n) override { return n; }
  int32_t skipSome(int32_t n) override { return n; }
  // With a fixed answer the stream is not at its end, so a copy goes on to read and meets that
  // answer.
  bool isEOF() override { return offset == static_cast<int32_t>(bytes.size()) && fixedAnswer == 0; }

  int reads = 0;

private:
  Bytes bytes;
  int32_t offset = 0;
  int32_t fixedAnswer;
};

class CAlwaysCancelled : public CObject, public virtual ICancelQuery {
public:
  bool isCancelled() override { return true; }
};

} // namespace

TEST(BufferedIOStream, QueueDeliversInOrderAcrossBlocks) {
  P<CBufferedIOStream> s = createBufferedIOStream();
  s->write("abc", 3);
  s->write("de", 2);
  // The read takes all of the first piece and one byte of the second, which leaves 1 byte.
  EXPECT_EQ(readText(*s, 4), "abcd");
  EXPECT_EQ(s->getSize(), 1);
  EXPECT_EQ(readText(*s, 10), "e");
  EXPECT_EQ(readText(*s, 10), "");
  // The size counts what is still queued, while the position stays 0 however much has been read.
  EXPECT_EQ(s->getPosition(), 0);
  EXPECT_FALSE(s->isEOF());
}

TEST(BufferedIOStream, ManyWritesAndReadsOfMixedSizes) {
  P<IMemoryManager> pool = createMemoryManager();
  P<CBufferedIOStream> s = createBufferedIOStream(pool.get());
  // A fixed seed gives the same sizes on each run.
  std::mt19937 random(7);
  Bytes written, read;
  uint8_t next = 0;
  for (int round = 0; round < 400; ++round) {
    // Writes take 0 to 299 bytes and reads at most 279, so the queue tends to grow and reads start
    // and end inside pieces.
    int32_t w = static_cast<int32_t>(random() % 300);
    Bytes piece(static_cast<size_t>(w));
    for (auto& b : piece) b = next++;
    s->write(piece.data(), w);
    written.insert(written.end(), piece.begin(), piece.end());
    EXPECT_EQ(s->getSize(), static_cast<int64_t>(written.size() - read.size()));
    int32_t r = static_cast<int32_t>(random() % 280);
    Bytes out(static_cast<size_t>(r));
    int32_t got = s->read(out.data(), r);
    // A read may come up short; the part of out beyond got was not filled and must not count.
    read.insert(read.end(), out.begin(), out.begin() + got);
    if (round % 7 == 0) {
      int32_t skipped = s->skip(3);
      // Skipped bytes are not seen, so they are copied from written at the same place. This keeps
      // read aligned with written for the comparison at the end.
      read.insert(read.end(), written.begin() + static_cast<long>(read.size()),
                  written.begin() + static_cast<long>(read.size()) + skipped);
    }
  }
  Bytes rest = Bytes(static_cast<size_t>(s->getSize()));
  // Asks for exactly what is queued, since readFully fails if it wants more.
  s->readFully(rest.data(), static_cast<int32_t>(rest.size()));
  read.insert(read.end(), rest.begin(), rest.end());
  EXPECT_EQ(read, written);
  EXPECT_EQ(s->getSize(), 0);
}

TEST(BufferedIOStream, FullReadsOfMoreThanAvailableTakeNothing) {
  P<CBufferedIOStream> s = createBufferedIOStream();
  s->write("abc", 3);
  uint8_t buffer[5];
  // readFully and skipFully take all or nothing: after both fail, the 3 bytes are still queued.
  // skip and read take what there is.
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 5); }), EndOfStreamText);
  EXPECT_THROW(s->skipFully(4), CEndOfStreamError);
  EXPECT_EQ(s->getSize(), 3);
  EXPECT_EQ(s->skip(2), 2);
  EXPECT_EQ(readText(*s, 5), "c");
}

TEST(BufferedIOStream, EmptyPiecesQueueNothing) {
  P<CBufferedIOStream> s = createBufferedIOStream();
  s->write("x", 0);
  // A block without bytes must not be queued either.
  s->appendBlock(CMemoryBlock::create(0).get());
  EXPECT_EQ(s->getSize(), 0);
  P<IMemoryBlock> block = makeP<CMemoryBlock>(2, "hi");
  // A block can be appended directly, and reads as if its bytes had been written.
  s->appendBlock(block.get());
  EXPECT_EQ(readText(*s, 5), "hi");
}

// Mended: a closed stream used to report its end while bytes were still
// queued, so a reader that stops at isEOF (copyTo among them) lost them.
TEST(BufferedIOStream, ClosedStreamDeliversTheQueueBeforeItsEnd) {
  P<CBufferedIOStream> s = createBufferedIOStream();
  s->write("abc", 3);
  s->close();
  EXPECT_TRUE(s->isClosed());
  EXPECT_FALSE(s->isEOF()) << "3 bytes are still queued";
  EXPECT_EQ(readText(*s, 2), "ab");
  EXPECT_FALSE(s->isEOF());
  EXPECT_EQ(readText(*s, 5), "c");
  EXPECT_TRUE(s->isEOF());
  // Writing still works; the bytes are delivered before the end again.
  s->write("d", 1);
  EXPECT_EQ(s->getSize(), 1);
  EXPECT_FALSE(s->isEOF());
  s->clear();
  EXPECT_EQ(s->getSize(), 0);
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->getURI(), nullptr);

  // Two pieces of 10 and 6 bytes copied through a buffer of 4: their border does not fall on a
  // multiple of the buffer size. The queue is closed, so the copy ends once it is empty.
  P<CBufferedIOStream> queued = createBufferedIOStream();
  queued->write("0123456789", 10);
  queued->write("abcdef", 6);
  queued->close();
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  queued->copyTo(*target, nullptr, 4, nullptr);
  EXPECT_EQ(contentOf(*target), bytesOf("0123456789abcdef"));
  EXPECT_TRUE(queued->isEOF());
}

TEST(StreamCopy, WriteFromWaitsThroughEmptyReads) {
  // Each second read of this source gives 0 bytes although more follow, so a loop that stopped
  // there would lose most of the 26 bytes.
  auto source = makeP<CCountingSource>(bytesOf("0123456789abcdefghijklmnop"));
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  target->writeFrom(*source, nullptr, 5, nullptr);
  EXPECT_EQ(contentOf(*target), bytesOf("0123456789abcdefghijklmnop"));
}

TEST(StreamCopy, CopiesAtTheEndOrCancelledMakeNoRead) {
  auto empty = makeP<CCountingSource>(Bytes());
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  // The source is at its end from the start, which the loop must see before it reads.
  target->writeFrom(*empty, nullptr, 16, nullptr);
  empty->copyTo(*target, nullptr, 16, nullptr);
  EXPECT_EQ(empty->reads, 0);

  auto full = makeP<CCountingSource>(bytesOf("abc"));
  auto cancelled = makeP<CAlwaysCancelled>();
  // The source has data, but the cancel query is asked before the first read.
  target->writeFrom(*full, nullptr, 16, cancelled.get());
  full->copyTo(*target, nullptr, 16, cancelled.get());
  EXPECT_EQ(full->reads, 0);

  P<ISignal> signal = createSignal();
  // The query follows the signal: not cancelled before set(), cancelled after it.
  auto bySignal = makeP<CSignalCancelQuery>(signal.get());
  EXPECT_FALSE(bySignal->isCancelled());
  signal->set();
  full->copyTo(*target, nullptr, 16, bySignal.get());
  EXPECT_EQ(full->reads, 0);
  // None of the copies above may have written anything to the target.
  EXPECT_EQ(target->getSize(), 0);
}

namespace {

// An output stream that keeps every count it is given.
class CRecordingTarget : public CObject, public virtual IOutStream {
public:
  int64_t getPosition() override { return static_cast<int64_t>(bytes.size()); }
  int64_t getSize() override { return static_cast<int64_t>(bytes.size()); }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  void write(const void* b, int32_t n) override {
    // The count is kept even when it is 0, so that a needless empty write can be seen.
    counts.push_back(n);
    if (n > 0) bytes.insert(bytes.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
  }
  int32_t writeSome(const void* b, int32_t n) override {
    write(b, n);
    return n;
  }
  void flush() override {}

  std::vector<int32_t> counts;
  Bytes bytes;
};

// The input side of a queue under a lock that its producer takes too: the
// queue itself has none.
class CLockedQueue : public CObject, public virtual IInStream {
public:
  // Each call takes the lock by itself, so the producer can act between an isEOF and the read
  // after it. The copy may thus find the queue open but empty.
  explicit CLockedQueue(P<CBufferedIOStream> q) : queue(std::move(q)) {}
  int64_t getPosition() override { return locked([&] { return queue->getPosition(); }); }
  int64_t getSize() override { return locked([&] { return queue->getSize(); }); }
  bool isClosed() override { return locked([&] { return queue->isClosed(); }); }
  void close() override { locked([&] { queue->close(); }); }
  P<IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override { return locked([&] { return queue->readFully(b, n); }); }
  int32_t read(void* b, int32_t n) override { return locked([&] { return queue->read(b, n); }); }
  int32_t readSome(void* b, int32_t n) override { return locked([&] { return queue->readSome(b, n); }); }
  int32_t skipFully(int32_t n) override { return locked([&] { return queue->skipFully(n); }); }
  int32_t skip(int32_t n) override { return locked([&] { return queue->skip(n); }); }
  int32_t skipSome(int32_t n) override { return locked([&] { return queue->skipSome(n); }); }
  bool isEOF() override { return locked([&] { return queue->isEOF(); }); }

  // The producer's side, under the same lock as the reads.
  void write(const void* b, int32_t n) {
    locked([&] { queue->write(b, n); });
  }

private:
  // Runs f while holding the mutex and passes on its result. The guard goes after the result has
  // been made, and return f() also serves calls that return nothing.
  template <class F>
  std::invoke_result_t<F> locked(F f) {
    std::lock_guard<std::mutex> guard(mutex);
    return f();
  }

  P<CBufferedIOStream> queue;
  std::mutex mutex;
};

} // namespace

// Mended: copyTo passed empty reads on as writes of 0 bytes and polled its
// source in a busy loop; it now waits as writeFrom does and writes only
// what came.
TEST(StreamCopy, CopyToWaitsThroughEmptyReadsAndWritesOnlyWhatCame) {
  auto source = makeP<CCountingSource>(bytesOf("0123456789abcdefghijklmnop"));
  auto target = makeP<CRecordingTarget>();
  source->copyTo(*target, nullptr, 5, nullptr);
  EXPECT_EQ(target->bytes, bytesOf("0123456789abcdefghijklmnop"));
  // 26 bytes in steps of at most 5 take 6 reads that deliver data, so a count above 6 shows that
  // empty reads came between them.
  EXPECT_GT(source->reads, 6) << "the source answered empty reads in between";
  for (int32_t n : target->counts) EXPECT_GT(n, 0);
}

// A producer on another thread fills an open queue and closes it; the copy
// waits for the bytes and ends with the last of them.
TEST(StreamCopy, CopyToFollowsAQueueFilledByAnotherThread) {
  auto queue = makeP<CLockedQueue>(createBufferedIOStream());
  Bytes expected;
  for (int i = 0; i < 200; ++i) expected.push_back(static_cast<uint8_t>(i));
  std::thread producer([&] {
    // Ten pieces of 20 bytes; the yield gives the copy a chance to find the queue empty.
    for (size_t i = 0; i < expected.size(); i += 20) {
      queue->write(expected.data() + i, 20);
      std::this_thread::yield();
    }
    // Closing is what lets the copy finish, because an open queue does not report its end.
    queue->close();
  });
  auto target = makeP<CRecordingTarget>();
  queue->copyTo(*target, nullptr, 7, nullptr);
  // The thread uses queue and expected by reference, so it has to end before they go.
  producer.join();
  EXPECT_EQ(target->bytes, expected);
}

TEST(StreamCopy, NegativeReadCountIsAReadError) {
  auto broken = makeP<CCountingSource>(bytesOf("abc"), -1);
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  // A count below 0 must be raised as an error, not added to the copy or waited out as an empty
  // read.
  EXPECT_EQ(messageOf<CException>([&] { target->writeFrom(*broken, nullptr, 8, nullptr); }),
            "Input stream read error");
  EXPECT_EQ(messageOf<CException>([&] { broken->copyTo(*target, nullptr, 8, nullptr); }),
            "Input stream read error");
}

TEST(StreamCopy, CallerBufferAndBufferlessCopies) {
  P<CMemoryIOStream> source = memoryStreamOf(bytesOf("copy me please"));
  P<CBufferedIOStream> target = createBufferedIOStream();
  uint8_t buffer[3];
  // The caller's buffer holds 3 bytes, so the 14 bytes take several rounds and the last one is
  // short.
  source->copyTo(*target, buffer, 3, nullptr);
  EXPECT_EQ(readText(*target, 100), "copy me please");
  // Back to the start, so that the calls below are refused for their arguments and not because the
  // source is at its end.
  source->seek(0);
  // Without a buffer there must be a size to make one of; with one, a size
  // of no bytes would never advance.
  EXPECT_THROW(source->copyTo(*target, nullptr, 0, nullptr), CInvalidArgError);
  EXPECT_THROW(source->copyTo(*target, buffer, 0, nullptr), CInvalidArgError);
  EXPECT_THROW(target->writeFrom(*source, buffer, -1, nullptr), CInvalidArgError);
}

} // namespace veko::test
