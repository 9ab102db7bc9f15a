# A small library for the dynamic-library tests, named as plug-ins are ("%s.so").
add_library(veko_test_platform_library MODULE ${dir}/testlib/TestLibrary.c)
set_target_properties(veko_test_platform_library PROPERTIES
  PREFIX "" OUTPUT_NAME "vekotestlibrary" C_VISIBILITY_PRESET default)
add_dependencies(veko_test_${name} veko_test_platform_library)
target_compile_definitions(veko_test_${name} PRIVATE
  VEKO_TEST_LIBRARY_PATH="$<TARGET_FILE:veko_test_platform_library>")
