/*
 * Computes SHA-256 by feeding one OpenSSL context, which the object owns from constructor to
 * destructor. Updates read a stream block by block into it; the first getDigest finishes it and
 * keeps the result in digest, and that field being set is what closes the object to further
 * updates.
 */
#include "vexhash/hashlib/CSHA256.h"

#include <openssl/evp.h>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/IInStream.h"

namespace vexhash::hashlib {

namespace {
[[noreturn]] void failDigest(const char* what) {
  throw veko::CError(veko::String::fromUTF8(what), veko::String::fromLiteral("vexhash.hashlib.error"));
}
} // namespace

CSHA256::CSHA256() : context(EVP_MD_CTX_new()) {
  if (!context) failDigest("SHA-256: out of memory.");
  if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
    // A constructor that throws gets no destructor call, so the context is freed here.
    EVP_MD_CTX_free(context);
    context = nullptr;
    failDigest("SHA-256: the digest cannot be started.");
  }
}

CSHA256::~CSHA256() { EVP_MD_CTX_free(context); }

void CSHA256::checkOpen() {
  if (digest) throw veko::CInvalidObjectStateError(veko::String::fromUTF8("the digest is already finished"), this);
}

void CSHA256::update(veko::IInStream& stream) {
  checkOpen();
  veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(ReadBlockBytes);
  for (;;) {
    // A read may give fewer bytes than asked; just those n are hashed, and zero or less ends the
    // loop.
    int32_t n = stream.readSome(block->getData(), ReadBlockBytes);
    if (n <= 0) break;
    if (EVP_DigestUpdate(context, block->getData(), static_cast<size_t>(n)) != 1) failDigest("SHA-256: update failed.");
  }
}

veko::P<veko::IMemoryBlock> CSHA256::getDigest() {
  // The context can be finished only once, so later calls answer from the kept block.
  if (!digest) {
    veko::P<veko::IMemoryBlock> out = veko::CMemoryBlock::create(DigestBytes);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, out->getData(), &length) != 1 || length != DigestBytes)
      failDigest("SHA-256: the digest cannot be finished.");
    digest = out;
  }
  // A copy: the caller may change its block, the next caller still gets the digest.
  return veko::makeP<veko::CMemoryBlock>(DigestBytes, digest->getData());
}

veko::P<IHash> createSHA256() { return veko::makeP<CSHA256>(); }

} // namespace vexhash::hashlib
