# quendle_library(<name> [DEPS ...]): a static library from the .cpp files
# under src/. A library with an include/ folder keeps there the headers other
# targets include, by the library's folder name ("etrace/stream/et_writer.h"
# is include/etrace/stream/et_writer.h), in the tree as in an installed one,
# where they lie under include/quendle/; its src/ holds its sources and
# private headers, seen by itself and its tests only. A library without one
# (a program's own) has src/ as its include directory.
function(quendle_library name)
  cmake_parse_arguments(QL "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} STATIC ${_srcs})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
                                              $<INSTALL_INTERFACE:include/quendle>)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_compile_features(${name} PUBLIC cxx_std_17)
  target_link_libraries(${name} PUBLIC ${QL_DEPS})
endfunction()

# quendle_tests(<prefix> [DEPS ...] [PROGRAMS ...]): one GoogleTest executable per
# tests/*_test.cpp (named <prefix>_<file>), so a broken test file never hides
# the others; sources under tests/<prefix>_support/ form the helper library
# <prefix>_support, linked into each and included by that folder's name from
# any test ("etrace_support/trace_builder.h"). Every case is registered with
# ctest. Tests find the built programs through QUENDLE_BIN_DIR
# and the source tree through QUENDLE_SOURCE_DIR. Nothing without QUENDLE_TESTS.
function(quendle_tests prefix)
  if(NOT QUENDLE_TESTS)
    return()
  endif()
  cmake_parse_arguments(QT "" "" "DEPS;PROGRAMS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${prefix}_support/*.cpp)
  set(_support_lib "")
  if(_support)
    add_library(${prefix}_support STATIC ${_support})
    target_include_directories(${prefix}_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                        ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${prefix}_support PUBLIC ${QT_DEPS} GTest::gtest GTest::gmock)
    set(_support_lib ${prefix}_support)
  endif()
  foreach(_src ${_tests})
    get_filename_component(_stem ${_src} NAME_WE)
    set(_name ${prefix}_${_stem})
    add_executable(${_name} ${_src})
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # A library's tests see its private headers too.
    target_include_directories(${_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${_name} PRIVATE ${_support_lib} ${QT_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${_name} PRIVATE
      QUENDLE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
      QUENDLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(QT_PROGRAMS)
      add_dependencies(${_name} ${QT_PROGRAMS})
    endif()
    gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
