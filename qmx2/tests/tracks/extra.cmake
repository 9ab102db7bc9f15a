# The audio track loads libaudiotools.so from the program folder.
add_dependencies(qmx2_test_tracks audiotools)
