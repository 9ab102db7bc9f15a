# The OAuth 1.0 signature beside OpenSSL's HMAC-SHA1 of the same base string.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(bench_oauth_sign PRIVATE oauth OpenSSL::Crypto)
