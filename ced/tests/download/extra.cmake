# The cover editor's library, OpenSSL for the test CA and Python for the
# local HTTPS theme server.
find_package(OpenSSL REQUIRED)
target_link_libraries(${target} PRIVATE ced OpenSSL::Crypto)
# The portals' test CA (its header also names their fake service).
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/portal/tests)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
target_compile_definitions(${target} PRIVATE THEME_TEST_PYTHON="${Python3_EXECUTABLE}"
  THEME_TEST_SERVER="${CMAKE_CURRENT_SOURCE_DIR}/tests/download/theme_server.py"
  CED_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/dialog/resources/ced.xrc")
target_compile_definitions(${target} PRIVATE PORTAL_TEST_PYTHON="${Python3_EXECUTABLE}"
  PORTAL_TEST_SERVICE="${CMAKE_SOURCE_DIR}/portal/tests/support/fake_service.py")
