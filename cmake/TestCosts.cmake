# pv_test_costs(Suite.Case seconds [Suite.Case seconds ...])
# CTest starts the tests it expects to run longest first; in a fresh build folder it knows no
# past times, so the long cases of this folder say theirs (seconds under the sanitizers, the
# slower configuration). Without it a long case may start last and finish alone.
function(pv_test_costs)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/pv_test_costs.cmake")
  set(text "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args test cost)
    string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES COST ${cost})\n")
  endwhile()
  file(WRITE "${script}" "${text}")
  # After the discovered tests' own include files, so that the cases exist when it runs.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
