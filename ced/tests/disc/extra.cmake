target_link_libraries(${target} PRIVATE ced)
# The local CDDB server of the lookup client's own tests.
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/freedb/tests)
