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
  # What the include check needs: the area's folder and the areas it links.
  file(RELATIVE_PATH dir "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL PROPERTY NORVANE_AREA_DIR_${name} "${dir}")
  set_property(GLOBAL PROPERTY NORVANE_AREA_LINKS_${name} "${A_LINKS}")
  set_property(GLOBAL APPEND PROPERTY NORVANE_ALL_AREAS ${name})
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
  # After each build the executable lists its classes and CTest reads the list, so that a new
  # class is run without a re-configure.
  set(list_file "${CMAKE_BINARY_DIR}/tests/${exe}_classes.cmake")
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -DEXE=$<TARGET_FILE:${exe}> -DAREA=${area} -DOUT=${list_file}
            -P "${CMAKE_SOURCE_DIR}/cmake/discover_tests.cmake"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${list_file}")
endfunction()

# norvane_write_area_map(<file>)
# Writes, for every area, its folder under src/ and the folders of every area it links
# (directly or through another area); the include check reads it.
function(norvane_write_area_map file)
  get_property(areas GLOBAL PROPERTY NORVANE_ALL_AREAS)
  set(out "# Generated: area folders and the folders each area may include.\n")
  foreach(area ${areas})
    get_property(dir GLOBAL PROPERTY NORVANE_AREA_DIR_${area})
    set(seen)
    set(queue ${area})
    while(queue)
      list(POP_FRONT queue cur)
      if(cur IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${cur})
      get_property(links GLOBAL PROPERTY NORVANE_AREA_LINKS_${cur})
      foreach(l ${links})
        if(l STREQUAL "norvane_platform")
          list(APPEND seen norvane_platform)
        else()
          get_property(known GLOBAL PROPERTY NORVANE_AREA_DIR_${l} SET)
          if(known)
            list(APPEND queue ${l})
          endif()
        endif()
      endforeach()
    endwhile()
    set(allowed)
    foreach(a ${seen})
      if(a STREQUAL "norvane_platform")
        list(APPEND allowed platform)
      else()
        get_property(d GLOBAL PROPERTY NORVANE_AREA_DIR_${a})
        list(APPEND allowed "${d}")
      endif()
    endforeach()
    string(APPEND out "list(APPEND NORVANE_AREAS ${area})\n")
    string(APPEND out "set(NORVANE_DIR_${area} \"${dir}\")\n")
    string(APPEND out "set(NORVANE_ALLOWED_${area} \"${allowed}\")\n")
  endforeach()
  file(WRITE "${file}" "${out}")
endfunction()
