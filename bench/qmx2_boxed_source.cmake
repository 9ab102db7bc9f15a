# The boxed-source benchmark runs the real slave with the test plug-in of
# the slave's tests, from the folder those tests use as program folder.
target_link_libraries(bench_qmx2_boxed_source PRIVATE qmx2)
if(TARGET qmx2_slave_test_folder)
  add_dependencies(bench_qmx2_boxed_source qmx2_slave_test_folder)
  target_compile_definitions(bench_qmx2_boxed_source PRIVATE
    QMX2_SLAVE_TEST_DIR="${CMAKE_BINARY_DIR}/qmx2_slave/tests/bin")
endif()
