# GLib's main loop and, for the display test, GTK.
if(TARGET veko_gui_gtk)
  target_link_libraries(veko_test_${name} PRIVATE veko_gui_gtk)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GTKLOOP_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  target_link_libraries(veko_test_${name} PRIVATE PkgConfig::GTKLOOP_GTK3)
endif()
