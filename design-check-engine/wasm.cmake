# The WebAssembly module calc_engine, built by wasm/cross from the engine's own target.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} design-check-engine EXCLUDE_FROM_ALL)
get_target_property(pv_calc_gen_dir pv_design_check_engine PV_CALC_GEN_DIR)
pv_wasm_module(NAME calc_engine
  EXPORTS ${CMAKE_CURRENT_LIST_DIR}/src/api/module_exports.cpp
  LIBS pv_design_check_engine
  INCLUDES ${pv_calc_gen_dir}
  ERROR_STYLE error)

# The page takes its edition lists from the registered exports: beside the module.
add_custom_command(
  OUTPUT ${PV_ENGINES_DIR}/calc_editions.js ${PV_ENGINES_DIR}/calc_editions.d.ts
  COMMAND ${CMAKE_COMMAND} -E copy ${pv_calc_gen_dir}/calc_editions.js ${pv_calc_gen_dir}/calc_editions.d.ts
          ${PV_ENGINES_DIR}
  DEPENDS ${pv_calc_gen_dir}/calc_editions.js ${pv_calc_gen_dir}/calc_editions.d.ts pv_calc_engine_manifest
  VERBATIM)
add_custom_target(pv_calc_editions ALL DEPENDS ${PV_ENGINES_DIR}/calc_editions.js ${PV_ENGINES_DIR}/calc_editions.d.ts)
