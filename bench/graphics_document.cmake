# The document model's benchmark: the graphics library, the test elements it
# reads documents with, and OpenSSL's Base64 coder as the peer.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(bench_graphics_document PRIVATE graphics OpenSSL::Crypto)
target_include_directories(bench_graphics_document PRIVATE ${CMAKE_SOURCE_DIR}/graphics/tests)
