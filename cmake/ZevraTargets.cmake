# One static library per source folder: every .cpp in the folder belongs to it. EXCLUDE names files
# of the folder that stay out (a program's entry).
# With ZEVRA_SHARED (the sanitizer build) the libraries are shared: each library's instrumented code
# is on disk once instead of in every test program. Calls within a library bind at link time
# (-Bsymbolic-functions: fewer relocations at every start, no lookup on each call; functions are
# never compared by address across libraries) and the relocations of the sanitizers' data are
# packed (DT_RELR) instead of taking 24 bytes each.
function(zevra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(ZEVRA_SHARED)
    add_library(${name} SHARED ${sources})
    target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:-z,pack-relative-relocs)
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/source)
  target_compile_options(${name} PRIVATE ${ZEVRA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZEVRA_LIBRARIES ${name})
endfunction()

# One test program per tests/ folder, discovered by CTest.
function(zevra_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZEVRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zevra_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ZEVRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZEVRA_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures")
endfunction()

# One benchmark program per file under bench/, linked with every library of the project.
function(zevra_benchmark name source)
  get_property(libraries GLOBAL PROPERTY ZEVRA_LIBRARIES)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${ZEVRA_WARNINGS})
  # Benchmarks may use the header-only test helpers (tests/support/).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${libraries} benchmark::benchmark benchmark::benchmark_main)
endfunction()
