#pragma once

#include "vexhash/hashlib/CAbstractHash.h"

struct evp_md_ctx_st;

namespace vexhash::hashlib {

// SHA-256 (FIPS 180-4) through OpenSSL's EVP digest interface. One object
// yields one digest: updates after it is finished throw
// CInvalidObjectStateError.
class CSHA256 : public CAbstractHash {
public:
  static constexpr int32_t DigestBytes = 32;
  // Bytes asked of a stream per read.
  static constexpr int32_t ReadBlockBytes = 1048576;

  CSHA256();
  ~CSHA256() override;
  CSHA256(const CSHA256&) = delete;
  CSHA256& operator=(const CSHA256&) = delete;

  using CAbstractHash::update;
  void update(veko::IInStream& stream) override;
  veko::P<veko::IMemoryBlock> getDigest() override;

private:
  void checkOpen();

  evp_md_ctx_st* context = nullptr;
  veko::P<veko::IMemoryBlock> digest;
};

// A new SHA-256 hash.
veko::P<IHash> createSHA256();

} // namespace vexhash::hashlib
