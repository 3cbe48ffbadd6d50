# Helpers shared by every target of the project.

set(NORVANE_PCH "${CMAKE_SOURCE_DIR}/cmake/pch.h")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(NORVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
endif()

# One precompiled header serves every area: compiled once in a small object library and reused.
# The tests have their own (tests/CMakeLists.txt).
set(_pch_stub "${CMAKE_BINARY_DIR}/norvane_pch_stub.cpp")
file(WRITE "${_pch_stub}" "// Compiles the shared precompiled header.\n")
add_library(norvane_pch OBJECT "${_pch_stub}")
target_compile_options(norvane_pch PRIVATE ${NORVANE_WARNINGS})
target_link_libraries(norvane_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core)
target_precompile_headers(norvane_pch PRIVATE "${NORVANE_PCH}")

# norvane_area(<name> SOURCES ... [LINKS ...])
# One static, position-independent library per area; `app` links them all.
function(norvane_area name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  set(cpp ${A_SOURCES})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # An area without sources yet: an interface library so that dependants still link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${A_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${NORVANE_WARNINGS})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  target_precompile_headers(${name} REUSE_FROM norvane_pch)
  set_property(GLOBAL APPEND PROPERTY NORVANE_AREAS ${name})
endfunction()

# norvane_test_suite(<area> SOURCES ... [LINKS ...])
# One test executable per area. Each test class is declared with NORVANE_TEST(Class) in its
# source; every class becomes its own CTest entry so that the classes run in parallel.
function(norvane_test_suite area)
  cmake_parse_arguments(T "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  set(exe tst_${area})
  add_executable(${exe} ${T_SOURCES})
  target_compile_options(${exe} PRIVATE ${NORVANE_WARNINGS})
  target_link_libraries(${exe} PRIVATE test_support ${T_LINKS})
  target_precompile_headers(${exe} REUSE_FROM norvane_test_pch)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
                                          QT_TESTCASE_BUILDDIR "${CMAKE_BINARY_DIR}/tests")
  set(classes)
  foreach(src ${T_SOURCES})
    file(STRINGS "${src}" lines REGEX "^NORVANE_TEST\\(")
    foreach(line ${lines})
      string(REGEX REPLACE "^NORVANE_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${line}")
      list(APPEND classes ${cls})
    endforeach()
  endforeach()
  if(NOT classes)
    message(FATAL_ERROR "${exe}: no NORVANE_TEST(...) class found")
  endif()
  foreach(cls ${classes})
    add_test(NAME ${area}.${cls} COMMAND ${exe} ${cls})
    set_tests_properties(${area}.${cls} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
      TIMEOUT 300)
  endforeach()
endfunction()
