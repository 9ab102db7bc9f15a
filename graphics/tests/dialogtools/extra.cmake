# The screenshot tests read windows back from the screen, on a display of
# their own.
find_package(X11 REQUIRED)
target_link_libraries(${target} PRIVATE X11::X11)
