/*
 * Maps one shared memory object into two processes and keeps the counters through which they pass
 * audio slots. The slave writes a queue entry and raises published; the program copies entries
 * out, raises taken, and later adds to returned as room comes back. A slave short of room sleeps
 * on the changes word until the program bumps it. Counters run freely and wrap at 2^32, so they
 * are compared by difference only. The creating end also owns the object's name until it is
 * unlinked.
 */
#include "qmx2/remote/CSharedAudioRing.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <linux/futex.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "veko/errors/CException.h"

namespace qmx2::common {

// Lock-free atomics work between processes on shared memory.
// Each end writes its own cache lines.
struct CSharedAudioRing::SHeader {
  // The program's.
  std::atomic<uint32_t> returned;
  // Total of slots the program has copied out; published minus this is what still occupies the
  // queue.
  std::atomic<uint32_t> taken;
  // The slave's.
  alignas(64) std::atomic<uint32_t> published;
  std::atomic<uint32_t> queueOpen;
  // Set when the source ends after slot endAt (a published count).
  std::atomic<uint32_t> ended;
  std::atomic<uint32_t> endAt;
  // Written only while the slave waits.
  alignas(64) std::atomic<uint32_t> changes;
  // Lets the waking end skip the system call while nobody sleeps.
  std::atomic<uint32_t> waiters;
  // The returned total from which a waiting slave wants to be woken.
  std::atomic<uint32_t> wakeAt;
  // Per slot: the start time's bits, then offset and size.
  alignas(64) std::atomic<uint64_t> queue[QueueSlots][2];
};
// An atomic built on a lock would keep that lock in one process's private memory, where the other
// could not see it.
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);
// The futex calls use the address of changes as a plain 32-bit word.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

namespace {

// Open descriptor closed on every path; the mapping outlives it.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

uint8_t* mapShared(int fd, int32_t bytes) {
  // Populated at once: the pages are there before the first chunk.
  void* p = ::mmap(nullptr, static_cast<size_t>(bytes) + CSharedAudioRing::HeaderBytes, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_POPULATE, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

// Reports errno, so it must be called before anything else can overwrite it.
[[noreturn]] void failWithErrno(const char* what) {
  throw veko::CException(veko::String::fromLatin1("CSharedAudioRing: ") + veko::String::fromLatin1(what) + ": " +
                             veko::String::fromUTF8(std::strerror(errno)),
                         veko::String());
}

} // namespace

CSharedAudioRing::CSharedAudioRing(std::string n, uint8_t* d, int32_t s, bool owner)
    : name(std::move(n)), data(d), size(s), named(owner) {}

CSharedAudioRing::~CSharedAudioRing() {
  unlinkName();
  // The length must match the one given to mmap, header included.
  if (data) ::munmap(data, static_cast<size_t>(size) + HeaderBytes);
}

CSharedAudioRing::SHeader& CSharedAudioRing::header() const {
  static_assert(sizeof(SHeader) <= HeaderBytes); return *reinterpret_cast<SHeader*>(data); }

void CSharedAudioRing::announceReturned(uint32_t count) {
  if (count == 0) return;
  // The add comes before the look at waiters, while a sleeper registers before it checks the
  // total, so one of the two notices the other. The signed difference survives wrapping: total 5
  // against wakeAt 4294967290 gives 11, which wakes.
  uint32_t total = header().returned.fetch_add(count) + count;
  // A slave waiting for more room sleeps on until enough has come back;
  // the value is the slave's, so at worst it sleeps until its time-out.
  if (header().waiters.load() > 0 && static_cast<int32_t>(total - header().wakeAt.load()) >= 0) {
    // Bumped before the wake, so a slave that has read the old count but is not yet asleep returns
    // from the wait at once.
    header().changes.fetch_add(1);
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header().changes), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
  }
}

// Resets this end's own copies and, on request, the shared fields. Both ends must restart together
// with neither at work: a program that kept taken at 40 against a published of 0 would compute
// 4294967256 waiting slots and be refused by takePublished.
void CSharedAudioRing::restart(bool clearHeader) {
  taken = 0;
  published = 0;
  queueOpen = false;
  ended = false;
  endAt = 0;
  if (!clearHeader) return;
  SHeader& h = header();
  for (std::atomic<uint32_t>* field :
       {&h.returned, &h.taken, &h.published, &h.queueOpen, &h.ended, &h.endAt, &h.changes, &h.waiters, &h.wakeAt})
    field->store(0, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

void CSharedAudioRing::setWakeAt(uint32_t returnedTotal) { header().wakeAt.store(returnedTotal); }

uint32_t CSharedAudioRing::getReturnedTotal() const { return header().returned.load(); }

// Unlike announceReturned this ignores wakeAt, so it also wakes a slave whose wanted room has not
// come back.
void CSharedAudioRing::notifyChange() {
  if (header().waiters.load() == 0) return;
  header().changes.fetch_add(1);
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header().changes), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

uint32_t CSharedAudioRing::getChangeCount() const { return header().changes.load(); }

// A waiter calls this first, then reads getChangeCount, tests its condition, and only then sleeps
// with that count; in another order a change could slip by unnoticed. Each call needs its endWait.
void CSharedAudioRing::beginWait() { header().waiters.fetch_add(1); }

void CSharedAudioRing::endWait() { header().waiters.fetch_sub(1); }

// Returns at once if changes no longer equals seen. A wake, a time-out and a signal look alike to
// the caller, who must test the condition again.
void CSharedAudioRing::sleep(uint32_t seen, int32_t timeoutMs) {
  // For example, 2500 ms becomes 2 s and 500000000 ns.
  struct timespec limit {
    timeoutMs / 1000, (timeoutMs % 1000) * 1000000L
  };
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header().changes), FUTEX_WAIT, seen, &limit, nullptr, 0);
}

// Does not test for a full queue: the caller must first see that published minus getTaken is below
// QueueSlots, or an entry not yet read is overwritten.
void CSharedAudioRing::publish(const SSlot& slot) {
  SHeader& h = header();
  const uint32_t at = published;
  // The index stays continuous when the counter wraps only if QueueSlots is a power of two.
  auto& entry = h.queue[at % QueueSlots];
  entry[0].store(std::bit_cast<uint64_t>(slot.timestamp), std::memory_order_relaxed);
  // Offset in the low half, size in the high: offset 4096 and size 1024 give 0x0000040000001000.
  // The unsigned casts prevent sign extension into the other half.
  entry[1].store(static_cast<uint32_t>(slot.offset) | uint64_t{static_cast<uint32_t>(slot.size)} << 32,
                 std::memory_order_relaxed);
  published = at + 1;
  // The release store makes the entry visible before the count that covers it; takePublished reads
  // the count with acquire.
  h.published.store(published, std::memory_order_release);
}

// Moves the count without writing entries, so takePublished would hand out whatever the queue
// already holds there.
void CSharedAudioRing::setPublished(uint32_t count) {
  published = count;
  header().published.store(count, std::memory_order_release);
}

void CSharedAudioRing::setQueueOpen(bool open) {
  if (open == queueOpen) return;
  queueOpen = open;
  header().queueOpen.store(open ? 1 : 0, std::memory_order_release);
}

void CSharedAudioRing::setEnded(bool end) {
  // Nothing to do if the state is the same; an end marked again after more slots were published
  // moves endAt.
  if (end == ended && (!end || endAt == published)) return;
  ended = end;
  endAt = published;
  // The flag is down while endAt changes and is raised last, so a reader that sees the new flag
  // also sees its count.
  header().ended.store(0, std::memory_order_release);
  header().endAt.store(endAt, std::memory_order_release);
  if (end) header().ended.store(1, std::memory_order_release);
}

// Compares with this object's own taken, so it is meant for the end that calls takePublished. With
// endAt 12 and taken 10 it stays false until two more slots are taken.
bool CSharedAudioRing::endsAtTaken() const {
  return header().ended.load(std::memory_order_acquire) != 0 &&
         header().endAt.load(std::memory_order_acquire) == taken;
}

uint32_t CSharedAudioRing::getTaken() const { return header().taken.load(std::memory_order_acquire); }

bool CSharedAudioRing::isQueueOpen() const { return header().queueOpen.load(std::memory_order_acquire) != 0; }

int32_t CSharedAudioRing::takePublished(SSlot* out, int32_t max) {
  SHeader& h = header();
  // Unsigned subtraction handles wrapping: published 3 and taken 4294967295 leave 4. More than
  // QueueSlots cannot be right and yields -1 with nothing taken.
  const uint32_t available = h.published.load(std::memory_order_acquire) - taken;
  if (available > QueueSlots) return -1;
  const uint32_t count = std::min<uint32_t>(available, static_cast<uint32_t>(std::max(max, 0)));
  for (uint32_t i = 0; i < count; ++i) {
    auto& entry = h.queue[(taken + i) % QueueSlots];
    const uint64_t where = entry[1].load(std::memory_order_relaxed);
    // Offset and size are passed on as read; checking them against the ring is left to the caller.
    out[i] = {std::bit_cast<double>(entry[0].load(std::memory_order_relaxed)), static_cast<int32_t>(where & 0xFFFFFFFFu),
              static_cast<int32_t>(where >> 32)};
  }
  taken += count;
  // Stored only after the copies are made, since it tells the slave that these entries may be
  // reused.
  if (count > 0) h.taken.store(taken, std::memory_order_release);
  return static_cast<int32_t>(count);
}

veko::P<CSharedAudioRing> CSharedAudioRing::create(int32_t bytes) {
  if (bytes < MinBytes || bytes > MaxBytes) {
    // Set by hand because failWithErrno takes its reason from errno.
    errno = EINVAL;
    failWithErrno("ring size out of range");
  }
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    char text[64];
    std::snprintf(text, sizeof text, "/qmx2_ring-%d-%08x%08x", static_cast<int>(::getpid()), random(), random());
    // O_EXCL refuses an existing object, so a name clash leads to another random name and never to
    // sharing by accident.
    Descriptor d{::shm_open(text, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (d.fd < 0) {
      if (errno == EEXIST) continue;
      failWithErrno("cannot create shared memory");
    }
    // The new object is filled with zeros by the system, so the header's counters start at 0
    // without a restart.
    if (::ftruncate(d.fd, off_t{bytes} + HeaderBytes) != 0) {
      ::shm_unlink(text);
      failWithErrno("cannot size shared memory");
    }
    uint8_t* data = mapShared(d.fd, bytes);
    if (!data) {
      ::shm_unlink(text);
      failWithErrno("cannot map shared memory");
    }
    return veko::P<CSharedAudioRing>(new CSharedAudioRing(text, data, bytes, true), veko::adoptRef);
  }
  failWithErrno("no free name");
}

// Answers null on every refusal it makes, where create throws, so the caller can go on without a
// ring. The name must be one leading slash and at least one more character, with no further slash.
veko::P<CSharedAudioRing> CSharedAudioRing::attach(const veko::String& ringName, int32_t bytes) {
  std::string text = ringName.toStdString();
  if (bytes < MinBytes || bytes > MaxBytes || text.size() < 2 || text[0] != '/' ||
      text.find('/', 1) != std::string::npos)
    return nullptr;
  Descriptor d{::shm_open(text.c_str(), O_RDWR | O_CLOEXEC, 0)};
  if (d.fd < 0) return nullptr;
  struct stat st {};
  // Only the user's own object of the size announced.
  if (::fstat(d.fd, &st) != 0 || st.st_uid != ::getuid() || st.st_size != off_t{bytes} + HeaderBytes) return nullptr;
  uint8_t* data = mapShared(d.fd, bytes);
  if (!data) return nullptr;
  // Not the owner of the name, so this end never unlinks it.
  return veko::P<CSharedAudioRing>(new CSharedAudioRing(text, data, bytes, false), veko::adoptRef);
}

void CSharedAudioRing::unlinkName() {
  if (!named) return;
  // Cleared first so that the destructor does not unlink again. Existing mappings keep working
  // without the name, but attach can no longer find the object.
  named = false;
  ::shm_unlink(name.c_str());
}

} // namespace qmx2::common
