# Helpers shared by every target of the project.

set(NORVANE_PCH "${CMAKE_SOURCE_DIR}/cmake/pch.h")

# GCC collects its garbage as soon as its heap grows by a share that depends on the machine's
# memory; collecting less often compiles a unit in 7 % less time for about 7 % more memory (a
# large unit peaks near 900 MB). The output is the same.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()

# lld links in half the CPU time of the default linker (about 0.6 s instead of 1.2 s for each of
# the forty-odd libraries and executables). Without it the default linker is used.
option(NORVANE_USE_LLD "Link with lld when the compiler can use it" ON)
if(NORVANE_USE_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" NORVANE_HAVE_LLD)
  if(NORVANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
    # lld scatters each unit's static constructors (.text.startup) and cold code
    # (.text.unlikely) through the code, as the units come; the default linker groups them.
    # Grouped, a start-up touches a few contiguous pages instead of a page and its
    # neighbours in every unit.
    check_linker_flag(CXX "-fuse-ld=lld;-Wl,-z,keep-text-section-prefix" NORVANE_HAVE_TEXT_PREFIX)
    if(NORVANE_HAVE_TEXT_PREFIX)
      add_link_options(-Wl,-z,keep-text-section-prefix)
    endif()
  endif()
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(NORVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
endif()

# Test code runs event loops, not hot paths: in optimised builds it is compiled at a lower level;
# the areas it tests keep the build type's flags. -Og compiles the test units in a sixth less
# time than -O1 (-O0 emits so much more code that it saves little). Every test target, its
# precompiled header included, takes the same flags so that the header stays usable.
set(NORVANE_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of test code in optimised builds")
if(NOT NORVANE_TEST_OPTIMIZE_DEFAULT STREQUAL "-Og")
  # A build folder configured with the earlier default moves to the new one.
  if(NORVANE_TEST_OPTIMIZE STREQUAL "-O1")
    set_property(CACHE NORVANE_TEST_OPTIMIZE PROPERTY VALUE "-Og")
  endif()
  set(NORVANE_TEST_OPTIMIZE_DEFAULT "-Og" CACHE INTERNAL "Default the test optimisation came from")
endif()
set(NORVANE_TEST_FLAGS ${NORVANE_WARNINGS})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NORVANE_TEST_OPTIMIZE)
  list(APPEND NORVANE_TEST_FLAGS "$<$<NOT:$<CONFIG:Debug>>:${NORVANE_TEST_OPTIMIZE}>")
endif()

# One precompiled header serves every area: compiled once in a small object library and reused.
# The tests have their own (tests/CMakeLists.txt).
set(_pch_stub "${CMAKE_BINARY_DIR}/norvane_pch_stub.cpp")
file(WRITE "${_pch_stub}" "// Compiles the shared precompiled header.\n")
add_library(norvane_pch OBJECT "${_pch_stub}")
set_target_properties(norvane_pch PROPERTIES AUTOMOC OFF)
target_compile_options(norvane_pch PRIVATE ${NORVANE_WARNINGS})
target_link_libraries(norvane_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core)
target_precompile_headers(norvane_pch PRIVATE "${NORVANE_PCH}")

# Unity builds: each target compiles its .cpp files in units of a few files, batched per folder
# so that a new file only reshuffles its own folder's units. The units include their files by
# a path relative to the unit (CMake's own unity files use absolute paths, which would stop a
# fresh clone in another folder from hitting the compiler cache). Files whose file-local names
# (anonymous-namespace constants, static functions) clash with another file's of the same folder
# are kept apart in their target's CMakeLists: the UNITY_GROUP source property puts a file in
# other units than the rest of its folder, SKIP_UNITY_BUILD_INCLUSION compiles it on its own.
option(NORVANE_UNITY_BUILD "Compile the sources of each area and test suite in a few large units" ON)
set(NORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Most source files in one unit of a unity build")

# norvane_unity(<target>): sets up the unity build of <target> once its folder's CMakeLists has
# been read (so that exclusions set after the target was created count).
function(norvane_unity target)
  if(NORVANE_UNITY_BUILD AND NORVANE_UNITY_BATCH_SIZE GREATER 1)
    # Deferred arguments are read when the call runs: pass the name as a literal.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _norvane_unity_units [[${target}]])")
  endif()
endfunction()

function(_norvane_unity_units target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(unit_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(written)
  # Per folder, the files that may share a unit, in a stable (sorted) order.
  set(folders)
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${source_dir}" NORMALIZE)
    get_source_file_property(skip "${src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated "${src}" GENERATED)
    if(skip OR generated)
      continue()
    endif()
    cmake_path(GET src PARENT_PATH folder)
    get_source_file_property(group "${src}" UNITY_GROUP)
    string(MD5 key "${folder}/${group}")
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(files_${key})
      # Units are named after their folder and group: <folder>[_<group>]_<n>.cpp.
      file(RELATIVE_PATH name_${key} "${source_dir}" "${folder}")
      if(name_${key} STREQUAL "")
        set(name_${key} "top")
      endif()
      if(group)
        string(APPEND name_${key} "_${group}")
      endif()
      string(MAKE_C_IDENTIFIER "${name_${key}}" name_${key})
    endif()
    list(APPEND files_${key} "${src}")
  endforeach()
  foreach(key ${folders})
    set(index 0)
    list(SORT files_${key})
    list(LENGTH files_${key} count)
    # Even units: 9 files at a batch size of 8 become units of 5 and 4, not 8 and 1.
    math(EXPR units "(${count} + ${NORVANE_UNITY_BATCH_SIZE} - 1) / ${NORVANE_UNITY_BATCH_SIZE}")
    math(EXPR per "(${count} + ${units} - 1) / ${units}")
    set(batch)
    set(n 0)
    foreach(src ${files_${key}} "")
      if(src)
        list(APPEND batch "${src}")
        math(EXPR n "${n} + 1")
      endif()
      if((n EQUAL per OR NOT src) AND n GREATER 0)
        if(n GREATER 1)
          set(content "// Generated: sources of ${target} compiled as one unit.\n")
          foreach(f ${batch})
            file(RELATIVE_PATH rel "${unit_dir}" "${f}")
            string(APPEND content "#include \"${rel}\"\n")
          endforeach()
          set(unit "${unit_dir}/${name_${key}}_${index}.cpp")
          file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}" @ONLY)
          set_source_files_properties(${batch} PROPERTIES HEADER_FILE_ONLY ON)
          target_sources(${target} PRIVATE "${unit}")
          if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # GCC takes the included files for headers and warns about their anonymous types.
            set_source_files_properties("${unit}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
          endif()
          list(APPEND written "${unit}")
          math(EXPR index "${index} + 1")
        endif()
        set(batch)
        set(n 0)
      endif()
    endforeach()
  endforeach()
  # Units of an earlier layout would only confuse a reader of the build folder.
  file(GLOB stale "${unit_dir}/*.cpp")
  foreach(f ${stale})
    if(NOT f IN_LIST written)
      file(REMOVE "${f}")
    endif()
  endforeach()
endfunction()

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
  norvane_unity(${name})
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
  target_compile_options(${exe} PRIVATE ${NORVANE_TEST_FLAGS})
  target_link_libraries(${exe} PRIVATE test_support ${T_LINKS})
  target_precompile_headers(${exe} REUSE_FROM norvane_test_pch)
  # Test classes include their own moc output, so the target's moc unit is empty: loading the
  # precompiled header would be its whole cost.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp"
                              TARGET_DIRECTORY ${exe} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  norvane_unity(${exe})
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

# norvane_fast_moc(): every target with AUTOMOC runs moc through cmake/moc.sh.in, which passes
# moc the project's include folders only, with Qt's macros read from one list written here (the
# generated code is the same; the moc steps take less than half the CPU time). Call once, after
# all targets exist.
function(norvane_fast_moc)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc OR NOT CMAKE_HOST_UNIX OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  # Qt's macros as moc sees them when it parses the Qt headers itself: the compiler's own
  # definitions as in moc_predefs.h, with Q_MOC_RUN and the build type's QT_NO_DEBUG.
  set(macros_src "${CMAKE_BINARY_DIR}/norvane_moc_macros.cpp")
  set(NORVANE_MOC_MACROS "${CMAKE_BINARY_DIR}/norvane_moc_macros.h")
  set(content "// Generated: the Qt headers whose macros moc needs.\n")
  foreach(h QtCore/qglobal.h QtCore/qobjectdefs.h QtGui/qtguiglobal.h QtWidgets/qtwidgetsglobal.h
            QtNetwork/qtnetworkglobal.h QtConcurrent/qtconcurrent_global.h
            QtPrintSupport/qtprintsupportglobal.h QtPdf/qtpdfglobal.h
            QtPdfWidgets/qtpdfwidgetsglobal.h QtCharts/qchartglobal.h
            QtPositioning/qpositioningglobal.h QtTextToSpeech/qtexttospeech_global.h
            QtTest/qttestglobal.h)
    string(APPEND content "#if __has_include(<${h}>)\n#include <${h}>\n#endif\n")
  endforeach()
  file(CONFIGURE OUTPUT "${macros_src}" CONTENT "${content}" @ONLY)
  get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(flags -dM -E -DQ_MOC_RUN)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(APPEND flags -DQT_NO_DEBUG)
  endif()
  foreach(dir ${qt_includes})
    list(APPEND flags "-I${dir}")
  endforeach()
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" ${flags} "${macros_src}"
                  OUTPUT_FILE "${NORVANE_MOC_MACROS}" RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(STATUS "moc runs with every include folder (Qt's macros could not be listed)")
    return()
  endif()
  # Only Qt's own: the compiler's are in moc_predefs.h, and the standard library's were never
  # read by moc.
  file(STRINGS "${NORVANE_MOC_MACROS}" lines REGEX "^#define (Q|q|signals|slots|emit|foreach|forever)")
  list(JOIN lines "\n" lines)
  file(CONFIGURE OUTPUT "${NORVANE_MOC_MACROS}" CONTENT "${lines}\n" @ONLY)
  # A new Qt writes a new list.
  foreach(dir ${qt_includes})
    if(EXISTS "${dir}/qtcore-config.h")
      set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   "${dir}/qtcore-config.h")
    endif()
  endforeach()
  set(wrapper "${CMAKE_BINARY_DIR}/norvane_moc.sh")
  set(all_sources)
  set(dirs "${CMAKE_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
        get_target_property(sources ${t} SOURCES)
        list(APPEND all_sources ${t} ${sources})
      endif()
    endforeach()
  endwhile()
  # The moc step of a target reruns when moc changes, not when a file joins a folder's glob:
  # the wrapper carries a digest of every target's file list, so a new file reruns the moc steps
  # (each one only mocs what is new or changed).
  string(MD5 NORVANE_MOC_SOURCES "${all_sources}")
  set(NORVANE_MOC "${moc}")
  set(NORVANE_MOC_KEEP "\"${CMAKE_SOURCE_DIR}\" \"${CMAKE_BINARY_DIR}\"")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/moc.sh.in" "${wrapper}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()
