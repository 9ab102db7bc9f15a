// CDDB disc ids of any table of contents: the id names the track count in
// its low byte, the offsets and the length follow from the tracks, and the
// query text carries them.
#include <cstdio>
#include <cstring>

#include "FuzzSupport.h"
#include "freedb/CFreeDBDiscInfo.h"
#include "freedb/CFreeDBQueryCommand.h"
#include "veko/errors/CException.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three 32-bit numbers a track; a disc holds at most 99, a few more are tried.
  if (size > 12 * 128) return 0;
  freedb::CFreeDBDiscInfo disc;
  try {
    for (size_t at = 0; at + 12 <= size; at += 12) {
      int32_t numbers[3];
      std::memcpy(numbers, data + at, sizeof numbers);
      disc.addTrack(numbers[0], numbers[1], numbers[2]);
    }
  } catch (const CException&) {
    return 0;
  }
  int32_t id = disc.computeDiscId();
  int32_t tracks = disc.getTrackCount();
  fuzz::require(id == disc.getDiscId(), "the computed id is kept");
  fuzz::require(static_cast<uint32_t>(id & 0xff) == static_cast<uint32_t>(tracks & 0xff), "the low byte counts the tracks");
  fuzz::require(disc.getDiscLength() >= 0, "a disc length is not negative");
  fuzz::require((static_cast<uint32_t>(id) >> 24) < 255, "the high byte is a checksum modulo 255");

  freedb::CFreeDBDiscInfo copy;
  copy.assign(disc);
  fuzz::require(copy.computeDiscId() == id, "the id depends on the tracks alone");
  std::string body = freedb::makeQueryBody(disc, String::fromLiteral("B"), String::fromLiteral("1"));
  char head[32];
  std::snprintf(head, sizeof head, "cmd=cddb+query+%08x+%d+", static_cast<uint32_t>(id), tracks);
  fuzz::require(body.rfind(head, 0) == 0, "the query names the id and the track count");
  return 0;
}
