# The floor harness of the model engine (floor.cpp), in the WebAssembly build only, and only
# on request: cmake --build <build>/wasm/cross --target pv_model_engine_floor. It is no module
# of the page and may import WASI functions, which compare.mjs answers.
set(pv_floor_nlohmann ${CMAKE_CURRENT_BINARY_DIR}/floor_nlohmann)
# nlohmann is header-only: its folder alone, never the rest of the native headers.
file(MAKE_DIRECTORY ${pv_floor_nlohmann})
file(CREATE_LINK /usr/include/nlohmann ${pv_floor_nlohmann}/nlohmann SYMBOLIC)
# wasi's libc++ has no <filesystem>.
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${pv_floor_nlohmann}
                      INTERFACE_COMPILE_DEFINITIONS "JSON_HAS_FILESYSTEM=0;JSON_HAS_EXPERIMENTAL_FILESYSTEM=0")

# With the modules' call heap (operator new), which floor_run uses or not as asked.
add_executable(pv_model_engine_floor EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/floor.cpp
               ${PV_ROOT}/value/wasm/src/call_heap.cpp)
target_include_directories(pv_model_engine_floor PRIVATE ${PV_ROOT}/value/wasm/include)
target_link_libraries(pv_model_engine_floor PRIVATE pv_model_engine_json pv_model_engine_internals pv_no_exceptions)
target_link_options(pv_model_engine_floor PRIVATE -nostartfiles "LINKER:--no-entry" "LINKER:--stack-first"
                    "LINKER:--gc-sections" "LINKER:-z,stack-size=${PV_WASM_DEFAULT_STACK_SIZE}" "LINKER:--strip-all")
set_target_properties(pv_model_engine_floor PROPERTIES SUFFIX .wasm)
