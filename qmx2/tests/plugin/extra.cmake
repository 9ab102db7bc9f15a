# The handler tests load the test plug-ins from their folder.
add_dependencies(qmx2_test_plugin ${QMX2_TEST_PLUGINS})
target_compile_definitions(qmx2_test_plugin PRIVATE QMX2_TEST_PLUGIN_DIR="${QMX2_TEST_PLUGIN_DIR}")
