# The codecs of the image manager: PNG, JNG and MNG through libmng (its write
# and chunk calls are declared only for shared-library users, MNG_USE_SO),
# JPEG streams of the JNG writer through libjpeg, SVG through librsvg on cairo.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEKO_GUI_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
find_package(JPEG REQUIRED)
find_library(VEKO_GUI_MNG_LIBRARY mng REQUIRED)
find_path(VEKO_GUI_MNG_INCLUDE_DIR libmng.h REQUIRED)
target_compile_definitions(veko_gui PRIVATE MNG_USE_SO)
target_include_directories(veko_gui PRIVATE ${VEKO_GUI_MNG_INCLUDE_DIR})
target_link_libraries(veko_gui PRIVATE ${VEKO_GUI_MNG_LIBRARY} JPEG::JPEG PkgConfig::VEKO_GUI_RSVG)
