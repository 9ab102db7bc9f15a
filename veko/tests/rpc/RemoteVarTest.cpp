/*
 * Fixes the wire form of the typed variables that carry the parameters and results of remote
 * calls. Values are serialized to a memory stream and compared as hex, or hand-written bytes are
 * read into a variable whose state is then checked. The cases cover null values, an unexpected
 * name, and objects that are read into a target supplied beforehand.
 */
#include <gtest/gtest.h>

#include "streams/StreamTestSupport.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

String text(const char* t) { return String::fromLatin1(t); }

std::string wireOf(CRemoteVar& variable) {
  P<CMemoryIOStream> stream = CMemoryIOStream::create();
  variable.serialize(CDataOutStream::create(stream.get()).get());
  return hexOf(contentOf(*stream));
}

// Bytes left over after the variable are not noticed here, so a test has to check the value
// itself.
void readInto(CRemoteVar& variable, const Bytes& bytes) {
  P<CMemoryIOStream> stream = memoryStreamOf(bytes);
  variable.deserialize(CDataInStream::create(stream.get()).get());
}

} // namespace

TEST(RemoteVarTest, WritesNameThenValue) {
  // Numbers go out with the low byte first, so -2 is FE FF FF FF. Null differs by type: an object
  // writes its name and then 01, a URI the lone byte 01 without a name.
  struct Case {
    P<CRemoteVar> variable;
    const char* wire;
  } cases[] = {
      {makeP<CRemoteVarBool>(text("flag"), true), "04 00 00 00 66 6C 61 67 01"},
      {makeP<CRemoteVarInteger>(text("n"), -2), "01 00 00 00 6E FE FF FF FF"},
      {makeP<CRemoteVarInteger64>(text("n"), 1), "01 00 00 00 6E 01 00 00 00 00 00 00 00"},
      {makeP<CRemoteVarDouble>(text("d"), 1.0), "01 00 00 00 64 00 00 00 00 00 00 F0 3F"},
      {makeP<CRemoteVarString>(text("s"), text("ab")), "01 00 00 00 73 02 00 00 00 61 62"},
      {makeP<CRemoteVarURI>(text("u"), nullptr), "01"},
      {makeP<CRemoteVarObject>(text("o"), nullptr), "01 00 00 00 6F 01"},
  };
  for (Case& c : cases) EXPECT_EQ(wireOf(*c.variable), c.wire) << c.wire;
}

TEST(RemoteVarTest, ReadsBackWhatItWrote) {
  auto flag = makeP<CRemoteVarBool>(text("flag"), false);
  // The byte is 2, not 1, and still has to read as true.
  readInto(*flag, {4, 0, 0, 0, 'f', 'l', 'a', 'g', 2});
  EXPECT_TRUE(flag->getValue());
  auto s = makeP<CRemoteVarString>(text("s"), String());
  readInto(*s, {1, 0, 0, 0, 's', 2, 0, 0, 0, 'h', 'i'});
  EXPECT_EQ(s->getValue().toStdString(), "hi");
  P<IURI> uri = CURI::create(text("file:///a%20b"));
  auto u = makeP<CRemoteVarURI>(text("u"), uri.get());
  // The variable holds a URI object of its own, not the one passed in.
  EXPECT_NE(u->getValue().get(), uri.get());
  P<CMemoryIOStream> stream = CMemoryIOStream::create();
  u->serialize(CDataOutStream::create(stream.get()).get());
  auto back = makeP<CRemoteVarURI>(text("u"), nullptr);
  readInto(*back, contentOf(*stream));
  EXPECT_EQ(back->getValue()->toString().toStdString(), "file:///a%20b");
}

TEST(RemoteVarTest, ANameThatIsNotExpectedIsRefused) {
  auto x = makeP<CRemoteVarInteger>(text("x"), 7);
  EXPECT_EQ(messageOf<CRemoteException>([&] { readInto(*x, {1, 0, 0, 0, 'y', 1, 0, 0, 0}); }),
            "Parameter not expected");
  // The name is checked before the value is stored, so a refused read leaves the old 7 in place.
  EXPECT_EQ(x->getValue(), 7);
}

TEST(RemoteVarTest, AnObjectIsReadIntoItsTarget) {
  P<IMemoryBlock> target = CMemoryBlock::create(0);
  auto o = makeP<CRemoteVarObject>(text("o"), target.get());
  // After the name come 0 for "not null", the size 2, two data bytes and the four bytes of the end
  // marker. With a size of 1, as further down, the marker would be read from CD on and not match.
  readInto(*o, {1, 0, 0, 0, 'o', 0, 2, 0, 0, 0, 0xAB, 0xCD, 0x40, 0xE2, 0x01, 0x00});
  EXPECT_EQ(o->getValue().get(), static_cast<ISerializable*>(target.get()));
  EXPECT_EQ(target->getSize(), 2);
  // Reading null clears the value but keeps the target, so the same variable can take an object
  // again later.
  readInto(*o, {1, 0, 0, 0, 'o', 1});
  EXPECT_EQ(o->getValue(), nullptr);
  EXPECT_EQ(o->getTarget().get(), static_cast<ISerializable*>(target.get()));
  // A reader that disagrees with its writer is caught at the end marker.
  EXPECT_EQ(messageOf<CRemoteException>(
                [&] { readInto(*o, {1, 0, 0, 0, 'o', 0, 1, 0, 0, 0, 0xAB, 0xCD, 0x40, 0xE2, 0x01, 0x00}); }),
            "Error reading o:Error in object serialization.. write/read differ?");
  auto empty = makeP<CRemoteVarObject>(text("o"), nullptr);
  EXPECT_EQ(messageOf<CRemoteException>([&] { readInto(*empty, {1, 0, 0, 0, 'o', 0, 0, 0, 0, 0}); }),
            "Error reading o:no target object to read into");
  // Setting a value also makes it the target for later reads.
  empty->setValue(target.get());
  EXPECT_EQ(empty->getTarget().get(), static_cast<ISerializable*>(target.get()));
}

} // namespace veko::test
