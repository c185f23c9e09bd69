# The WebAssembly engines: a second CMake build with the wasm32-wasi toolchain (wasm/cross),
# run from this one, writing <build>/engines/NAME_bg.wasm and NAME.js. Included by the top folder
# before any other, so that this one long step is the first that ninja starts (it starts the
# steps it may run in the order the build file lists them) instead of the last, and the front
# end and the asset table, which wait for it, do not end the build alone.
if(NOT PV_BUILD_WASM)
  return()
endif()

include(ExternalProject)
find_program(PV_NODE node REQUIRED)
set(PV_WASM_JOBS 4 CACHE STRING "Parallel compile jobs of the WebAssembly build")
set(PV_ENGINES_DIR ${CMAKE_BINARY_DIR}/engines)
# Debug builds keep the modules' function names; release modules carry none.
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  set(pv_wasm_names ON)
else()
  set(pv_wasm_names OFF)
endif()

option(PV_WASM_LTO "Link-time optimisation of the WebAssembly modules" OFF)

set(pv_engine_files
    ${PV_ENGINES_DIR}/pv_binding.js
    ${PV_ENGINES_DIR}/demo_engine_bg.wasm ${PV_ENGINES_DIR}/demo_engine.js ${PV_ENGINES_DIR}/demo_engine.d.ts
    ${PV_ENGINES_DIR}/model_engine_bg.wasm ${PV_ENGINES_DIR}/model_engine.js ${PV_ENGINES_DIR}/model_engine.d.ts
    ${PV_ENGINES_DIR}/calc_engine_bg.wasm ${PV_ENGINES_DIR}/calc_engine.js ${PV_ENGINES_DIR}/calc_engine.d.ts
    ${PV_ENGINES_DIR}/calc_editions.js ${PV_ENGINES_DIR}/calc_editions.d.ts)
# A second build folder of the same checkout (the front end built outside the tree) may take the
# modules an earlier build made instead of compiling them again: the copy is checked whole.
set(PV_PREBUILT_ENGINES_DIR "" CACHE PATH "Take the WebAssembly modules from this folder instead of building them")
if(PV_PREBUILT_ENGINES_DIR)
  foreach(file IN LISTS pv_engine_files)
    get_filename_component(leaf ${file} NAME)
    if(NOT EXISTS ${PV_PREBUILT_ENGINES_DIR}/${leaf})
      message(FATAL_ERROR "PV_PREBUILT_ENGINES_DIR has no ${leaf}")
    endif()
  endforeach()
  add_custom_target(pv_wasm_engines
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PV_PREBUILT_ENGINES_DIR} ${PV_ENGINES_DIR}
    BYPRODUCTS ${pv_engine_files}
    COMMENT "Taking the WebAssembly modules from ${PV_PREBUILT_ENGINES_DIR}"
    VERBATIM)
else()
  ExternalProject_Add(pv_wasm_engines
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/wasm/cross
    PREFIX ${CMAKE_BINARY_DIR}/wasm/pv_wasm_engines-prefix
    BINARY_DIR ${CMAKE_BINARY_DIR}/wasm/cross
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DPV_ROOT=${PROJECT_SOURCE_DIR}
      -DPV_ENGINES_DIR=${PV_ENGINES_DIR}
      -DPV_NODE=${PV_NODE}
      -DPV_WERROR=${PV_WERROR}
      -DPV_WASM_NAMES=${pv_wasm_names}
      -DPV_WASM_LTO=${PV_WASM_LTO}
      -DPV_UNITY_BUILD=${PV_UNITY_BUILD}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${PV_WASM_JOBS}
    INSTALL_COMMAND ""
    # The inner build knows its own dependencies; let it decide what is stale every time.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${pv_engine_files})
endif()

