# The demonstration module that the binding's tests load.
pv_wasm_module(NAME demo_engine
  EXPORTS ${CMAKE_CURRENT_LIST_DIR}/demo_engine.cpp
  ERROR_STYLE error
  STACK_SIZE 65536)
