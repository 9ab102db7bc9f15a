# The codecs live in veko_gui. Fixtures: PNGs through libpng, MNGs through
# libmng's chunk-writing calls (declared only with MNG_USE_SO), zlib for
# their image data.
target_link_libraries(veko_test_${name} PRIVATE veko_gui PNG::PNG)
find_package(ZLIB REQUIRED)
target_compile_definitions(veko_test_${name} PRIVATE MNG_USE_SO)
target_link_libraries(veko_test_${name} PRIVATE ${VEKO_GUI_MNG_LIBRARY} ZLIB::ZLIB)
# JNG loads are checked against libjpeg decoding their streams directly.
find_package(JPEG REQUIRED)
target_link_libraries(veko_test_${name} PRIVATE JPEG::JPEG)
