# Warnings, sanitizers and the test helper shared by every folder.

add_library(pv_warnings INTERFACE)
target_compile_options(pv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Wno-missing-field-initializers
  # g++ 12 reports std::string copies as overlapping, and moved-from members as
  # uninitialised, once it inlines deeply (known false positives).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-maybe-uninitialized>
  $<$<BOOL:${PV_WERROR}>:-Werror>)

# Engine code is exception-free so that the same sources build for WebAssembly.
add_library(pv_no_exceptions INTERFACE)
target_compile_options(pv_no_exceptions INTERFACE -fno-exceptions)

# Compile the engines' many small sources a batch at a time (the test run turns it on; an
# edit-compile loop is quicker without).
option(PV_UNITY_BUILD "Compile the engines' sources in batches" OFF)

# lld links the many test programs in a fraction of the time ld.bfd takes.
if(NOT PV_WASM)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld PV_HAVE_LLD)
  if(PV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(PV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# pv_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2] [WINDOW_MANAGER] [UNITY])
# One GoogleTest executable, its cases registered with CTest. A test labelled
# display runs each case on a virtual display of its own (scripts/with-display),
# with the window tests' window manager when WINDOW_MANAGER is given. UNITY compiles its
# sources a batch at a time under PV_UNITY_BUILD (their file-local names must differ).
set(PV_WITH_DISPLAY ${PROJECT_SOURCE_DIR}/scripts/with-display)
option(PV_BUILD_DISPLAY_TESTS "Build and register the tests that need a display (label display)" ON)
function(pv_add_test name)
  cmake_parse_arguments(T "WINDOW_MANAGER;UNITY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A batch shares one instantiation of GoogleTest's and nlohmann's templates.
  if(T_UNITY AND PV_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # Every test may use the shared scratch folder and pipe handshake (files/testing).
  target_link_libraries(${name} PRIVATE ${T_LIBS} pv_test_support GTest::gtest GTest::gtest_main GTest::gmock pv_warnings)
  pv_test_compile_options(${name})
  # The sanitizer run of scripts/test leaves the window tests out: it need not build them.
  if("display" IN_LIST T_LABELS AND NOT PV_BUILD_DISPLAY_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if("display" IN_LIST T_LABELS)
    set(launcher ${PV_WITH_DISPLAY})
    if(T_WINDOW_MANAGER)
      list(APPEND launcher --wm)
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# Compile options every test program shares. The code under test keeps the release
# optimisation; the tests' own long bodies of assertions compile at -O1, which costs a third
# less time than -O3 does. GoogleTest and nlohmann::json are parsed once into one precompiled
# header that every test program reuses, instead of once in every test source (a fifth of its time).
# A program whose flags differ from the header's simply parses the headers as usual.
option(PV_TEST_PCH "Precompile the tests' common headers once for every test program" ON)
# Every test unit compiles with -pthread (its _REENTRANT), as GTK's flags give the window tests:
# a precompiled header serves only units that define the same macros.
function(pv_test_compile_options name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1> -pthread)
  if(TARGET pv_test_pch)
    target_precompile_headers(${name} REUSE_FROM pv_test_pch)
    pv_ccache_pch(${name})
  endif()
endfunction()

# ccache passes over a compile that reads a precompiled header unless told these are safe.
function(pv_ccache_pch name)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

if(PV_TEST_PCH AND BUILD_TESTING)
  # The header's owner: a test program of no tests, built with the same flags as every other.
  add_executable(pv_test_pch ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
  target_link_libraries(pv_test_pch PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json pv_warnings)
  target_compile_options(pv_test_pch PRIVATE $<$<CONFIG:Release>:-O1> -pthread)
  target_precompile_headers(pv_test_pch PRIVATE
    <gtest/gtest.h> <nlohmann/json.hpp>
    <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <mutex> <optional> <set> <string> <string_view> <thread> <utility> <vector>)
  pv_ccache_pch(pv_test_pch)
endif()

# The desktop, shell and bundle libraries nearly all include nlohmann::json (through the shell's
# command and webview headers): one precompiled header of it and the common standard headers,
# built once and reused by each of them, instead of a parse (and, with clang, its templates'
# instantiation) in every source. Every user compiles with -pthread, as the owner does, so the
# header's macros match theirs. With clang it halves an unoptimised source's compile; g++ at -O3
# spends about what it saves reading its 100 MB header back, so it is clang's only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(pv_lib_pch_default ON)
else()
  set(pv_lib_pch_default OFF)
endif()
option(PV_LIB_PCH "Precompile the desktop and shell libraries' common headers once" ${pv_lib_pch_default})
if(PV_LIB_PCH AND NOT PV_WASM)
  add_library(pv_lib_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/lib_pch.cpp)
  target_link_libraries(pv_lib_pch PRIVATE nlohmann_json::nlohmann_json pv_warnings)
  target_compile_options(pv_lib_pch PRIVATE -pthread)
  target_precompile_headers(pv_lib_pch PRIVATE
    <nlohmann/json.hpp>
    <algorithm> <array> <cstdint> <filesystem> <functional> <map> <memory> <mutex> <optional>
    <set> <string> <string_view> <utility> <vector>)
  pv_ccache_pch(pv_lib_pch)
endif()
function(pv_lib_pch)
  foreach(name ${ARGN})
    if(TARGET pv_lib_pch AND TARGET ${name})
      target_compile_options(${name} PRIVATE -pthread)
      target_precompile_headers(${name} REUSE_FROM pv_lib_pch)
      pv_ccache_pch(${name})
    endif()
  endforeach()
endfunction()
