# qv_add_test(name source...): one Qt Test executable, run headless by CTest. QV_TEST_MAIN
# (tests/support/TestMain.h) gives each run a fresh private home, configuration and runtime
# folder, so no test touches the user's own settings or another run's.
#
# Folders only register their tests; qv_create_tests() makes them all in tests/, so that they
# share one binary folder and can reuse one precompiled header.
function(qv_add_test name)
  set(sources)
  foreach(src ${ARGN})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${abs})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_TESTS ${name})
  set_property(GLOBAL PROPERTY QV_TEST_SOURCES_${name} ${sources})
endfunction()

# qv_test_depends(name target...): programs a test starts as processes.
function(qv_test_depends name)
  set_property(GLOBAL APPEND PROPERTY QV_TEST_DEPENDS_${name} ${ARGN})
endfunction()

function(qv_create_tests)
  get_property(tests GLOBAL PROPERTY QV_TESTS)
  foreach(name ${tests})
    get_property(sources GLOBAL PROPERTY QV_TEST_SOURCES_${name})
    get_property(deps GLOBAL PROPERTY QV_TEST_DEPENDS_${name})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE quorvel_gui qv_testsupport Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM qv_testsupport)
    if(deps)
      add_dependencies(${name} ${deps})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_BIN_DIR=${QV_RUNTIME_DIR};QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()
