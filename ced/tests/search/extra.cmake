# The portals' fake HTTPS service and update server serve the scripts and pictures.
find_package(OpenSSL REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
target_link_libraries(${target} PRIVATE ced_search OpenSSL::Crypto)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/portal/tests)
target_compile_definitions(${target} PRIVATE PORTAL_TEST_PYTHON="${Python3_EXECUTABLE}"
  PORTAL_TEST_SERVICE="${CMAKE_SOURCE_DIR}/portal/tests/support/fake_service.py")
