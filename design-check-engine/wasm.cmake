# The WebAssembly module calc_engine, built by wasm/cross from the same sources as the native library.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} design-check-engine EXCLUDE_FROM_ALL)
pv_wasm_module(NAME calc_engine
  EXPORTS ${CMAKE_CURRENT_LIST_DIR}/src/wasm/module_exports.cpp
  LIBS pv_design_check_engine
  ERROR_STYLE error)
