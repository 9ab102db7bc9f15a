# The installed layout, by GNUInstallDirs:
#   bin/                      programs a user runs (trackwright_host)
#   <libdir>/                 the libraries a host links, versioned
#   <libdir>/brindlex/        what they load: plug-ins, qmx2_slave, Quellrun2,
#                             the run-time libraries (the base library finds
#                             this folder beside the running library)
#   <includedir>/brindlex/    the C headers
#   <libdir>/pkgconfig/, <libdir>/cmake/   pkg-config and CMake packages
# Every path inside the prefix is relative ($ORIGIN, ${pcfiledir}, the
# CMake package's own folder), so a prefix can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BRINDLEX_PRIVATE_NAME brindlex)
set(BRINDLEX_INSTALL_PRIVATEDIR ${CMAKE_INSTALL_LIBDIR}/${BRINDLEX_PRIVATE_NAME})
set(BRINDLEX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/brindlex)
set(BRINDLEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)

file(RELATIVE_PATH _brindlex_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH BRINDLEX_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" BRINDLEX_PC_TO_PREFIX "${BRINDLEX_PC_TO_PREFIX}")

set(BRINDLEX_EXPORTS_MAP_IN ${CMAKE_CURRENT_LIST_DIR}/exports.map.in)

# brindlex_deliverable(target PACKAGE <Name> HEADER <file> EXPORTS <glob>... [DESCRIPTION <text>])
# A library a host links: SONAME with the major version, only the C
# interface exported (a version script of the EXPORTS globs), installed to
# the library folder with its header, a pkg-config file <target>.pc, the
# component <target> of the Brindlex package and a package <Name> of its own.
function(brindlex_deliverable target)
  cmake_parse_arguments(ARG "" "PACKAGE;HEADER;DESCRIPTION" "EXPORTS" ${ARGN})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN/${BRINDLEX_PRIVATE_NAME}")
  if(ARG_EXPORTS)
    list(JOIN ARG_EXPORTS "; " BRINDLEX_EXPORTS)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/exports/${target}.map)
    configure_file(${BRINDLEX_EXPORTS_MAP_IN} ${map} @ONLY)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  install(TARGETS ${target} EXPORT brindlex-${target}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${BRINDLEX_INSTALL_INCLUDEDIR})
  install(FILES ${ARG_HEADER} DESTINATION ${BRINDLEX_INSTALL_INCLUDEDIR})
  install(EXPORT brindlex-${target} NAMESPACE Brindlex:: FILE Brindlex-${target}-targets.cmake
    DESTINATION ${BRINDLEX_INSTALL_CMAKEDIR}/Brindlex)

  set(BRINDLEX_PC_NAME ${target})
  set(BRINDLEX_PC_DESCRIPTION "${ARG_DESCRIPTION}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/deliverable.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${target}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${target}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

  set(BRINDLEX_PACKAGE ${ARG_PACKAGE})
  set(BRINDLEX_COMPONENT ${target})
  set(dir ${CMAKE_BINARY_DIR}/cmake-packages/${ARG_PACKAGE})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ComponentConfig.cmake.in ${dir}/${ARG_PACKAGE}Config.cmake @ONLY)
  write_basic_package_version_file(${dir}/${ARG_PACKAGE}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${dir}/${ARG_PACKAGE}Config.cmake ${dir}/${ARG_PACKAGE}ConfigVersion.cmake
    DESTINATION ${BRINDLEX_INSTALL_CMAKEDIR}/${ARG_PACKAGE})
endfunction()

# brindlex_install_private(target... [EXPORT <set>]): loaded by a
# deliverable, installed in the private folder; what it links of its own
# lies beside it. A library a deliverable links goes into the deliverable's
# export set, so a consumer's linker finds it.
function(brindlex_install_private)
  cmake_parse_arguments(ARG "" "EXPORT" "" ${ARGN})
  foreach(target ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endforeach()
  set(export)
  if(ARG_EXPORT)
    set(export EXPORT ${ARG_EXPORT})
  endif()
  install(TARGETS ${ARG_UNPARSED_ARGUMENTS} ${export}
    LIBRARY DESTINATION ${BRINDLEX_INSTALL_PRIVATEDIR}
    RUNTIME DESTINATION ${BRINDLEX_INSTALL_PRIVATEDIR})
endfunction()

# brindlex_install_program(target...): programs a user runs, in bin/.
function(brindlex_install_program)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_brindlex_bin_to_lib}")
  endforeach()
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The umbrella package: find_package(Brindlex 7 COMPONENTS trackwright listbridge ...).
function(brindlex_install_package)
  set(dir ${CMAKE_BINARY_DIR}/cmake-packages/Brindlex)
  configure_package_config_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BrindlexConfig.cmake.in
    ${dir}/BrindlexConfig.cmake INSTALL_DESTINATION ${BRINDLEX_INSTALL_CMAKEDIR}/Brindlex)
  write_basic_package_version_file(${dir}/BrindlexConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${dir}/BrindlexConfig.cmake ${dir}/BrindlexConfigVersion.cmake
    DESTINATION ${BRINDLEX_INSTALL_CMAKEDIR}/Brindlex)
endfunction()
