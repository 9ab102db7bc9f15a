/*
 * Converts between text, byte vectors, hex text and memory streams, and holds checks that several
 * stream tests share. A typical test builds a stream from bytes, works on it and compares what is
 * left or what was written with the expected bytes. The two checking helpers run calls that should
 * fail and report a wrong outcome through GoogleTest, so they belong inside a running test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"

namespace veko::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The bytes 0D and 0A give "0D 0A": high half first, with a space between bytes but none at the
// end.
inline std::string hexOf(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

inline P<CMemoryIOStream> memoryStreamOf(const Bytes& bytes) {
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
  return CMemoryIOStream::create(block.get());
}

// Copies the whole memory block instead of reading, so the result does not depend on the stream's
// position.
inline Bytes contentOf(CMemoryIOStream& stream) {
  P<IMemoryBlock> block = stream.getMemoryBlock();
  return Bytes(block->getData(), block->getData() + block->getSize());
}

// Everything left in the stream, read in pieces of `piece` bytes.
inline Bytes readAll(IInStream& stream, int32_t piece = 7) {
  Bytes out;
  std::vector<uint8_t> buffer(static_cast<size_t>(piece));
  while (!stream.isEOF()) {
    int32_t n = stream.read(buffer.data(), piece);
    // Ends the loop when a stream delivers nothing although it does not report its end, which
    // would otherwise hang the test.
    if (n == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

// Runs f, expects an exception of class E and returns its message.
template <class E>
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.getMessage().toStdString();
  } catch (const std::exception& e) {
    // The failure is recorded here, and the marker text returned also makes the caller's
    // comparison fail.
    ADD_FAILURE() << "unexpected exception: " << e.what();
    return "<other exception>";
  }
  ADD_FAILURE() << "no exception";
  return "<no exception>";
}

// Every read, skip and write that the stream offers refuses a negative
// count with CInvalidArgError, and nothing moves.
inline void expectNegativeCountsRefused(IBase& stream) {
  uint8_t buffer[8] = {};
  IInStream* in = castTo<IInStream>(&stream);
  IOutStream* out = castTo<IOutStream>(&stream);
  // A fatal assertion returns from the function, which GoogleTest permits only in functions
  // returning void.
  ASSERT_TRUE(in || out);
  // A stream that both reads and writes is observed through its input side.
  IStreamBase& base = in ? static_cast<IStreamBase&>(*in) : static_cast<IStreamBase&>(*out);
  int64_t position = base.getPosition();
  int64_t size = base.getSize();
  std::vector<std::pair<const char*, std::function<void()>>> calls;
  if (in) {
    calls.insert(calls.end(), {{"read", [&] { in->read(buffer, -1); }},
                               {"readFully", [&] { in->readFully(buffer, -1); }},
                               {"readSome", [&] { in->readSome(buffer, -1); }},
                               {"skip", [&] { in->skip(-1); }},
                               {"skipFully", [&] { in->skipFully(-1); }},
                               {"skipSome", [&] { in->skipSome(-1); }}});
  }
  if (out) {
    calls.insert(calls.end(), {{"write", [&] { out->write(buffer, -1); }},
                               {"writeSome", [&] { out->writeSome(buffer, -1); }}});
  }
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_THROW(call(), CInvalidArgError);
    EXPECT_EQ(base.getPosition(), position);
    EXPECT_EQ(base.getSize(), size);
  }
}

inline const std::string EndOfStreamText = "Unexpected end of data stream.";
inline const std::string ClosedText = "The stream has been closed.";

} // namespace veko::test
