# The WebAssembly module model_engine, built by wasm/cross from the same sources as the native
# library. Failed calls throw the plain decoding message.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} model-engine EXCLUDE_FROM_ALL)
pv_wasm_module(NAME model_engine
  EXPORTS ${CMAKE_CURRENT_LIST_DIR}/src/api/exports.cpp
  LIBS pv_model_engine pv_model_engine_internals
  ERROR_STYLE string)
# Optimised across the engine, the value interface and its script backend at link time: the
# decoders' calls into the backend and the writers' into the builder are inlined (about a
# sixteenth off each call). The shared value libraries go as bitcode to every module.
foreach(lib pv_model_engine pv_value pv_value_wasm pv_value_wasm_module)
  target_compile_options(${lib} PRIVATE -flto)
endforeach()
target_compile_options(model_engine_wasm PRIVATE -flto)
target_link_options(model_engine_wasm PRIVATE -flto)

# The page's typings of the operations, from the same export list: beside the module.
add_custom_command(
  OUTPUT ${PV_ENGINES_DIR}/model_engine_exports.d.ts
  COMMAND ${CMAKE_COMMAND} -DEXPORTS=${CMAKE_CURRENT_LIST_DIR}/src/api/exports.cpp
          -DOUT=${PV_ENGINES_DIR}/model_engine_exports.d.ts -P ${CMAKE_CURRENT_LIST_DIR}/tools/generate_exports.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${PV_ENGINES_DIR}/model_engine_exports.d.ts
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/src/api/exports.cpp ${CMAKE_CURRENT_LIST_DIR}/tools/generate_exports.cmake
  COMMENT "Writing the typings of the model_engine exports"
  VERBATIM)
add_custom_target(pv_model_engine_typings ALL DEPENDS ${PV_ENGINES_DIR}/model_engine_exports.d.ts)
