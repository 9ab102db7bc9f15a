# What makes a build slow here is parsing the same headers in every source,
# compiling their inline functions and templates again for each one, and
# linking some two hundred sanitized test programs.
#
# Every target's sources are compiled in batches, each batch one translation
# unit (BRINDLEX_UNITY): what the headers bring is then compiled once a batch
# instead of once a source, which cuts a library's build to a third and a
# test program's to a half. Sources therefore keep their file-local helpers
# in distinct names, and a helper that two sources need lives in a header.
set(BRINDLEX_UNITY_BATCH 12 CACHE STRING "Sources per batch of a test program")
set(BRINDLEX_UNITY_LIB_BATCH 16 CACHE STRING "Sources per batch of a library or program (0: one batch)")
# Sources including X11's headers compile alone (found by their includes):
# its macros (None, Status, ControlMask...) would reach the batch's later
# sources. Other sources whose helpers share a name with another source's of
# their target, or that a using-directive of another source would confuse,
# are listed here. A new clash shows as a redefinition in a Unity/ source:
# give the helper its own name or add the source here.
set(BRINDLEX_UNITY_ALONE
  ced/tests/design/TemplateNameTest.cpp
  ced/tests/formatdialogs/FormatsDialogTest.cpp
  ced/tests/printpage/WizardPrintPageTest.cpp
  ced/tests/text/LanguagePacksTest.cpp
  ced/tests/text/WordsTest.cpp
  graphics/tests/drag/SnapTest.cpp
  graphics/tests/editorcommands/InsertTest.cpp
  graphics/tests/table/TableTest.cpp
  html/tests/values/ObjectsTest.cpp
  html/tests/values/ValuesTest.cpp
  qmx2/tests/audio/SampleReaderTest.cpp
  trackwright/tests/beats/BeatFinderTest.cpp
  trackwright/tests/editor/TracklistAudioTrackTest.cpp
  veko/tests/gtk/ModalTest.cpp
  veko/tests/net/SocketTest.cpp
  veko/tests/rpc/RemoteVarTest.cpp
  veko/tests/stores/ValueStoreManagerTest.cpp
  veko/tests/stores/XmlValueStoreTest.cpp
  veko/tests/text/SearchTest.cpp
  veko/tests/text/StringStorageTest.cpp
  veko/tests/values/SmallValuesTest.cpp
  veko/tests/xml/XmlLoadedTreeTest.cpp
  veko/tests/xml/XmlNodeTest.cpp)
#
# Most of what a GUI source or a test compiles is the headers of wx, the
# standard library and GoogleTest. They are parsed once into a few shared
# precompiled headers instead of once per source (BRINDLEX_PCH, gcc only):
# - brindlex_pch_wx: libraries that link wx (compiled -fPIC);
# - brindlex_pch_wx_test: test programs that link wx (-fPIE: gcc refuses a
#   header precompiled with the other setting);
# - brindlex_pch_test: the other test programs;
# - brindlex_pch_wx_replay, brindlex_pch_replay: the fuzz targets' replays,
#   which do without GoogleTest;
# - brindlex_pch_std: the other libraries (the standard library only).
# gcc checks that a reusing compile matches the owner's flags and macros;
# one that does not falls back to the headers with an invalid-pch warning.
set(BRINDLEX_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <thread> <utility> <vector>)
set(BRINDLEX_PCH_WX <wx/wx.h> <wx/dcmemory.h> <wx/filename.h> <wx/image.h> <wx/mstream.h>
  <wx/xml/xml.h> <wx/xrc/xmlres.h>)
set(BRINDLEX_PCH_GTEST <gtest/gtest.h>)

# Whether target links `goal`, directly or through what it links. Answers
# are kept per target and goal: the targets share most of what they link.
# An answer cut short by a cycle is not kept.
function(_brindlex_links target goal out)
  _brindlex_links_walk(${target} ${goal} found cut)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_brindlex_links_walk target goal out cut_out)
  set(seen ${ARGN})
  set(found FALSE)
  set(cut FALSE)
  get_property(known GLOBAL PROPERTY _BRINDLEX_LINKS_${goal}_${target} SET)
  if(known)
    get_property(found GLOBAL PROPERTY _BRINDLEX_LINKS_${goal}_${target})
  elseif(target IN_LIST seen)
    set(cut TRUE)
  elseif(TARGET ${target})
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libs ${interface})
    endif()
    foreach(lib ${libs})
      if(lib STREQUAL goal)
        set(found TRUE)
        break()
      endif()
      if(TARGET ${lib})
        _brindlex_links_walk(${lib} ${goal} sub sub_cut ${seen})
        if(sub)
          set(found TRUE)
          break()
        endif()
        if(sub_cut)
          set(cut TRUE)
        endif()
      endif()
    endforeach()
    if(found OR NOT cut)
      set_property(GLOBAL PROPERTY _BRINDLEX_LINKS_${goal}_${target} ${found})
    endif()
  endif()
  set(${out} ${found} PARENT_SCOPE)
  set(${cut_out} ${cut} PARENT_SCOPE)
endfunction()

function(_brindlex_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _brindlex_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_brindlex_pch_owner name type)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(type STREQUAL EXECUTABLE)
    file(WRITE ${source} "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
  else()
    file(WRITE ${source} "\n")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${source})
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
  # -pthread defines _REENTRANT, which the headers look at; some users get it
  # from what they link and some not, so owner and users all have it.
  target_compile_options(${name} PRIVATE -pthread)
  target_precompile_headers(${name} PRIVATE ${BRINDLEX_PCH_${name}_HEADERS})
endfunction()

# Test programs link with mold (BRINDLEX_MOLD), several times quicker than
# ld.bfd. The libraries we ship keep the default linker: mold 1.10 packs
# relative relocations without the glibc version tag that the loader wants,
# so a test program linked by it does without the packing.
function(_brindlex_link_with_mold target)
  get_target_property(options ${target} LINK_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  list(REMOVE_ITEM options -Wl,-z,pack-relative-relocs)
  # Without its forked helper: that helper still held the program open for
  # writing when the build ran it to list its tests ("Text file busy").
  list(APPEND options -fuse-ld=mold -Wl,--no-fork)
  set_target_properties(${target} PROPERTIES LINK_OPTIONS "${options}")
endfunction()

# Test programs are linked at a fixed address (-no-pie): a sanitized one
# holds several hundred thousand relative relocations, and applying them took
# half of each start, which ctest pays once per suite.
function(_brindlex_link_fixed target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS -no-pie)
endfunction()

function(_brindlex_unity target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # A batch includes its sources, so gcc takes a fixture in an anonymous
  # namespace, which its tests derive from, for one of a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(listed ${target} SOURCES)
  foreach(source ${listed})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    set(alone FALSE)
    if(relative IN_LIST BRINDLEX_UNITY_ALONE)
      set(alone TRUE)
    elseif(EXISTS ${path} AND path MATCHES "\\.(c|cc|cpp|cxx)$")
      file(STRINGS ${path} x11 REGEX "^[ \t]*#[ \t]*include[ \t]*<(X11/|gdk/gdkx|gtk/gtkx)" LIMIT_COUNT 1)
      if(x11)
        set(alone TRUE)
      endif()
    endif()
    if(alone)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(brindlex_speed_up_builds)
  set(pch FALSE)
  if(BRINDLEX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch TRUE)
  endif()
  set(mold FALSE)
  if(BRINDLEX_MOLD AND BRINDLEX_TESTS)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=mold" BRINDLEX_LINKER_MOLD)
    set(mold ${BRINDLEX_LINKER_MOLD})
  endif()
  if(pch)
    set(BRINDLEX_PCH_brindlex_pch_wx_HEADERS ${BRINDLEX_PCH_STD} ${BRINDLEX_PCH_WX})
    _brindlex_pch_owner(brindlex_pch_wx STATIC brindlex_wx)
    set(BRINDLEX_PCH_brindlex_pch_std_HEADERS ${BRINDLEX_PCH_STD})
    _brindlex_pch_owner(brindlex_pch_std STATIC)
    if(BRINDLEX_TESTS)
      set(BRINDLEX_PCH_brindlex_pch_wx_test_HEADERS ${BRINDLEX_PCH_STD} ${BRINDLEX_PCH_WX} ${BRINDLEX_PCH_GTEST})
      _brindlex_pch_owner(brindlex_pch_wx_test EXECUTABLE brindlex_wx GTest::gtest)
      set(BRINDLEX_PCH_brindlex_pch_test_HEADERS ${BRINDLEX_PCH_STD} ${BRINDLEX_PCH_GTEST})
      _brindlex_pch_owner(brindlex_pch_test EXECUTABLE GTest::gtest)
      # The replays take neither GoogleTest nor its macros.
      set(BRINDLEX_PCH_brindlex_pch_wx_replay_HEADERS ${BRINDLEX_PCH_STD} ${BRINDLEX_PCH_WX})
      _brindlex_pch_owner(brindlex_pch_wx_replay EXECUTABLE brindlex_wx)
      set(BRINDLEX_PCH_brindlex_pch_replay_HEADERS ${BRINDLEX_PCH_STD})
      _brindlex_pch_owner(brindlex_pch_replay EXECUTABLE)
    endif()
  endif()
  _brindlex_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR target MATCHES "^brindlex_pch_"
       OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    set(test FALSE)
    set(replay FALSE)
    if(type STREQUAL "EXECUTABLE")
      _brindlex_links(${target} GTest::gtest test)
      # Test programs without GoogleTest (the fuzz targets' replays) say so.
      get_target_property(replay ${target} BRINDLEX_TEST_PROGRAM)
      if(replay)
        set(test TRUE)
      endif()
    endif()
    if(test AND mold)
      _brindlex_link_with_mold(${target})
    endif()
    if(test)
      _brindlex_link_fixed(${target})
    endif()
    if(BRINDLEX_UNITY AND test)
      _brindlex_unity(${target} ${BRINDLEX_UNITY_BATCH})
    elseif(BRINDLEX_UNITY)
      _brindlex_unity(${target} ${BRINDLEX_UNITY_LIB_BATCH})
    endif()
    if(NOT pch)
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    # CMake shares a precompiled header only with targets of the owner's
    # languages: one with C sources keeps its own way.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(own OR reused OR sources)
      continue()
    endif()
    _brindlex_links(${target} brindlex_wx wx)
    set(owner "")
    if(replay AND wx)
      set(owner brindlex_pch_wx_replay)
    elseif(replay)
      set(owner brindlex_pch_replay)
    elseif(test AND wx)
      set(owner brindlex_pch_wx_test)
    elseif(test)
      set(owner brindlex_pch_test)
    elseif(type STREQUAL "EXECUTABLE")
      # Programs and benchmarks are few sources each: not worth a header.
    elseif(wx)
      set(owner brindlex_pch_wx)
    else()
      set(owner brindlex_pch_std)
    endif()
    if(owner AND TARGET ${owner})
      target_precompile_headers(${target} REUSE_FROM ${owner})
      target_compile_options(${target} PRIVATE -pthread)
    endif()
  endforeach()
endfunction()
