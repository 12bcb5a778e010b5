# palvrenco_module(<target> SOURCES ... DEPS ...): one static library per src/
# folder, with src/ as the include root so headers read "platform/engine/X.h".
function(palvrenco_module target)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE palvrenco_warnings ${M_PRIVATE_DEPS})
endfunction()

# palvrenco_test(<name> SOURCES ... DEPS ...): a GoogleTest program registered with ctest.
function(palvrenco_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gtest_main palvrenco_warnings)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# palvrenco_test_folder(<name> DEPS ...): the one way a tests/ folder makes its
# program: every .cpp directly in the calling folder (the tests and the
# folder's TestLayers.cpp), linked to the listed layers. Helpers built apart
# (a stub library, say) live in a subfolder.
function(palvrenco_test_folder name)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  palvrenco_test(${name} SOURCES ${sources} DEPS ${F_DEPS})
endfunction()

# palvrenco_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program; ctest
# runs it once briefly so a broken benchmark is caught.
function(palvrenco_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark palvrenco_warnings)
  if(PALVRENCO_TESTS)
    add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name}.smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
endfunction()
