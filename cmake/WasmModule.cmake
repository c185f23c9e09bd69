# pv_wasm_module(NAME <name>
#                EXPORTS <file.cpp> ...          # the PV_WASM_EXPORT lines (the export table)
#                [SOURCES <file.cpp> ...]        # further engine sources compiled into the module
#                [LIBS <target> ...]             # static libraries built in the WebAssembly build
#                [INCLUDES <dir> ...]
#                [DEFINITIONS <def> ...]
#                ERROR_STYLE error|string        # failed calls throw an Error, or a plain string
#                [STACK_SIZE <bytes>])           # default 1 MiB
#
# Used inside the WebAssembly build only (wasm/cross). Writes ${PV_ENGINES_DIR}/<name>_bg.wasm,
# <name>.js (the ES module binding) and <name>.d.ts (its types), and fails the build when the
# module imports anything but the binding's host functions.

set(PV_WASM_DEFAULT_STACK_SIZE 1048576)

# clang's WebAssembly driver runs Binaryen's wasm-opt -O<level> over each linked module when it
# finds it (scripts/setup installs it): it inlines and folds across what the compiler saw one
# source at a time, about a tenth off the model engine's calls. It passes no feature flags, so
# the modules keep to the default features, and no -g, so it drops the name section.
find_program(PV_WASM_OPT wasm-opt)
if(NOT PV_WASM_OPT)
  message(WARNING "wasm-opt not found (Debian package binaryen): the WebAssembly modules are left as the linker wrote them")
endif()

function(pv_wasm_module)
  cmake_parse_arguments(M "" "NAME;ERROR_STYLE;STACK_SIZE" "EXPORTS;SOURCES;LIBS;INCLUDES;DEFINITIONS" ${ARGN})
  if(NOT M_NAME OR NOT M_EXPORTS)
    message(FATAL_ERROR "pv_wasm_module: NAME and EXPORTS are required")
  endif()
  if(M_ERROR_STYLE STREQUAL "error")
    set(style_definition PV_WASM_ERROR_STYLE_ERROR)
  elseif(M_ERROR_STYLE STREQUAL "string")
    set(style_definition PV_WASM_ERROR_STYLE_STRING)
  else()
    message(FATAL_ERROR "pv_wasm_module(${M_NAME}): ERROR_STYLE must be error or string")
  endif()
  if(NOT M_STACK_SIZE)
    set(M_STACK_SIZE ${PV_WASM_DEFAULT_STACK_SIZE})
  endif()

  set(target ${M_NAME}_wasm)
  add_executable(${target} ${M_EXPORTS} ${M_SOURCES} $<TARGET_OBJECTS:pv_value_wasm_module>)
  target_include_directories(${target} PRIVATE ${M_INCLUDES})
  target_compile_definitions(${target} PRIVATE ${style_definition} ${M_DEFINITIONS})
  target_link_libraries(${target} PRIVATE ${M_LIBS} pv_value_wasm pv_no_exceptions pv_warnings)
  # Part of the link rule itself, so that changing one relinks every module. The name section
  # (function names for stack traces) is kept only where the main build is a debug build.
  target_link_options(${target} PRIVATE -nostartfiles "LINKER:--no-entry" "LINKER:--stack-first"
                      "LINKER:--gc-sections" "LINKER:-z,stack-size=${M_STACK_SIZE}"
                      $<IF:$<BOOL:${PV_WASM_NAMES}>,LINKER:--strip-debug,LINKER:--strip-all>)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${M_NAME}_bg
    SUFFIX .wasm
    RUNTIME_OUTPUT_DIRECTORY ${PV_ENGINES_DIR})

  set(wasm_file ${PV_ENGINES_DIR}/${M_NAME}_bg.wasm)
  set(js_file ${PV_ENGINES_DIR}/${M_NAME}.js)
  add_custom_command(
    OUTPUT ${js_file} ${PV_ENGINES_DIR}/${M_NAME}.d.ts
    COMMAND ${PV_NODE} ${PV_WASM_BINDING_DIR}/tools/gen_binding.mjs
            --name ${M_NAME} --wasm ${wasm_file} --out ${js_file}
    DEPENDS ${target} ${PV_WASM_BINDING_DIR}/tools/gen_binding.mjs ${PV_WASM_BINDING_DIR}/tools/module_check.mjs ${PV_WASM_BINDING_DIR}/binding/pv_binding.js
    COMMENT "Checking the imports of ${M_NAME}_bg.wasm and writing ${M_NAME}.js"
    VERBATIM)
  add_custom_target(${M_NAME}_binding ALL DEPENDS ${js_file})
  add_dependencies(${M_NAME}_binding pv_binding_runtime)
endfunction()
