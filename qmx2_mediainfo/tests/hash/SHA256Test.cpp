/*
 * Checks SHA-256 against known digests, and against itself where none is at hand, through the
 * three kinds of input update() takes: text, a stream and a URI. Updates add up until a digest is
 * taken; after that the digest can be read again but more input is refused, so a new message needs
 * a new hash object.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/MediaFixtures.h"
#include "vexhash/hashlib/CSHA256.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

using vexhash::hashlib::createSHA256;
using vexhash::hashlib::IHash;

namespace {

// The message is the input written repeat times over, which keeps the million-letter one out of
// the source.
struct Vector {
  const char* input;
  int repeat;
  const char* digest;
};

// FIPS 180-4 examples and the NIST byte-oriented vectors.
const Vector Vectors[] = {
    {"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     1, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

std::string repeated(const Vector& v) {
  std::string text;
  for (int i = 0; i < v.repeat; ++i) text += v.input;
  return text;
}

veko::P<veko::CMemoryIOStream> memoryStream(const std::string& bytes) {
  veko::P<veko::CMemoryIOStream> stream = veko::CMemoryIOStream::create();
  stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position at the end, so without the rewind the hash would find nothing to
  // read.
  stream->seek(0);
  return stream;
}

// Counts the reads that return data.
class CountingStream : public veko::CMemoryIOStream {
public:
  int32_t readSome(void* buffer, int32_t count) override {
    int32_t n = veko::CMemoryIOStream::readSome(buffer, count);
    // An empty read at the end is left out, so the expected number of blocks holds whether or not
    // the hash asks once more after the last byte.
    if (n > 0) sizes.push_back(n);
    return n;
  }
  std::vector<int32_t> sizes;
};

} // namespace

TEST(SHA256, KnownVectorsAsTextAndAsStream) {
  for (const Vector& v : Vectors) {
    std::string input = repeated(v);
    veko::P<IHash> text = createSHA256();
    text->update(veko::String::fromUTF8(input));
    // Only the first 20 characters go into the message, as one input is a million long.
    EXPECT_EQ(text->getDigestHex().toStdString(), v.digest) << input.substr(0, 20);

    veko::P<IHash> stream = createSHA256();
    // The temporary stream lives until the end of this statement, long enough for update() to read
    // it out.
    stream->update(*memoryStream(input));
    EXPECT_EQ(stream->getDigestHex().toStdString(), v.digest);
  }
}

TEST(SHA256, UpdatesInPartsConcatenate) {
  std::string input = repeated(Vectors[3]);
  // The message is 112 bytes, one 64-byte block and 48 more. Cuts at 63, 64 and 65 end the first
  // update just short of a block, on its edge and just past it; 0 and the full size leave one part
  // empty.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65}, input.size()}) {
    veko::P<IHash> hash = createSHA256();
    hash->update(veko::String::fromUTF8(input.substr(0, cut)));
    hash->update(*memoryStream(input.substr(cut)));
    EXPECT_EQ(hash->getDigestHex().toStdString(), Vectors[3].digest) << cut;
  }
  veko::P<IHash> parts = createSHA256();
  parts->update(veko::String::fromUTF8("ab"));
  parts->update(veko::String::fromUTF8("c"));
  EXPECT_EQ(parts->getDigestHex().toStdString(), Vectors[1].digest);
}

TEST(SHA256, StreamLargerThanTheReadBlockIsReadInBlocks) {
  // Three blocks of 1 MiB and one byte over, 3145729 bytes in all: four reads with data, the last
  // of size 1.
  std::string input = qmx2_mediainfo_test::noise(3 * 1048576 + 1, 7);
  veko::P<CountingStream> stream = veko::makeP<CountingStream>();
  stream->write(input.data(), static_cast<int32_t>(input.size()));
  stream->seek(0);
  veko::P<IHash> hash = createSHA256();
  hash->update(*stream);
  ASSERT_EQ(stream->sizes.size(), 4u);
  EXPECT_EQ(stream->sizes.back(), 1);

  // No published digest exists for this input, so the same bytes cut at 1000 serve as the check.
  veko::P<IHash> reference = createSHA256();
  reference->update(*memoryStream(input.substr(0, 1000)));
  reference->update(*memoryStream(input.substr(1000)));
  EXPECT_EQ(hash->getDigestHex().toStdString(), reference->getDigestHex().toStdString());
}

TEST(SHA256, TextIsHashedAsUtf8) {
  veko::P<IHash> hash = createSHA256();
  // One UTF-16 unit but two bytes in UTF-8, C3 A9; hashing the string's own units would give
  // another digest.
  hash->update(veko::String(u"\u00e9"));
  veko::P<IHash> bytes = createSHA256();
  bytes->update(*memoryStream("\xc3\xa9"));
  EXPECT_EQ(hash->getDigestHex().toStdString(), bytes->getDigestHex().toStdString());
}

TEST(SHA256, SecondDigestIsTheFirstAndUpdatesAfterItFail) {
  veko::P<IHash> hash = createSHA256();
  hash->update(veko::String::fromUTF8("abc"));
  veko::P<veko::IMemoryBlock> first = hash->getDigest();
  ASSERT_EQ(first->getSize(), 32);
  // Were this the hash's own storage, the hex below would start with 45 instead of ba.
  first->getData()[0] ^= 0xFF;  // a caller's change stays in its copy
  // Asked for twice, because padding the message a second time would change the result.
  EXPECT_EQ(hash->getDigestHex().toStdString(), Vectors[1].digest);
  EXPECT_EQ(hash->getDigestHex().toStdString(), Vectors[1].digest);
  EXPECT_THROW(hash->update(veko::String::fromUTF8("d")), veko::CInvalidObjectStateError);
}

TEST(SHA256, UriContentAndMissingUri) {
  qmx2_mediainfo_test::TestFolder folder;
  qmx2_mediainfo_test::writeBytes(folder.file("abc.bin"), "abc");
  veko::CURI uri(veko::String::fromUTF8(("file://" + folder.file("abc.bin")).c_str()));
  veko::P<IHash> hash = createSHA256();
  hash->update(uri);
  EXPECT_EQ(hash->getDigestHex().toStdString(), Vectors[1].digest);

  veko::CURI missing(veko::String::fromUTF8(("file://" + folder.file("none.bin")).c_str()));
  // A new object is needed: the first has given its digest and would refuse the update for that
  // reason, not for the missing file.
  veko::P<IHash> other = createSHA256();
  EXPECT_THROW(other->update(missing), veko::CFileNotFoundError);
}
