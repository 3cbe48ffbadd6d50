# Writes the CTest entries of one test executable: one test per class it lists.
# cmake -DEXE=<executable> -DAREA=<area> -DOUT=<file> -P discover_tests.cmake
execute_process(COMMAND "${EXE}" --list-classes OUTPUT_VARIABLE classes RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --list-classes failed (${rc})")
endif()
string(REGEX REPLACE "\n$" "" classes "${classes}")
string(REPLACE "\n" ";" classes "${classes}")
if(NOT classes)
  message(FATAL_ERROR "${EXE}: no test class registered")
endif()
set(limit 300)
set(env "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
# A screen walk (a Walk* class: one user) opens every screen at two sizes: each size runs as its
# own entries, each walking one part of the route list, so that the parts run in parallel. The
# presses, reloads and leave checks run at the first size only, which takes about three times as
# long as the second: the second is cut in half as many parts, so that its parts are not a third
# as long as the first's. (Each part presses the controls of the frame the pages share again:
# more parts, more presses.)
set(walk_sizes 1280x720 1600x1000)
set(walk_shards_1280x720 4)
set(walk_shards_1600x1000 2)
# About the seconds a part takes on a core of its own: CTest starts the costliest first.
set(walk_cost_1280x720 180)
set(walk_cost_1600x1000 120)
set(out "")
foreach(cls ${classes})
  if(AREA STREQUAL "walk" AND cls MATCHES "^Walk")
    foreach(size ${walk_sizes})
      set(shards ${walk_shards_${size}})
      foreach(shard RANGE 1 ${shards})
        set(name ${AREA}.${cls}.${size}.${shard})
        string(APPEND out "add_test(${name} \"${EXE}\" ${cls} everyRoute:${size})\n")
        # Qt Test's own watchdog ends a test function after five minutes unless told otherwise.
        # The walk's parts are the longest entries: started first, the short tests fill the
        # cores at the end instead of a walk part running alone.
        string(APPEND out "set_tests_properties(${name} PROPERTIES ENVIRONMENT \"${env};NORVANE_WALK_SHARD=${shard}/${shards};QTEST_FUNCTION_TIMEOUT=600000\" TIMEOUT 600 COST ${walk_cost_${size}})\n")
      endforeach()
    endforeach()
    continue()
  endif()
  string(APPEND out "add_test(${AREA}.${cls} \"${EXE}\" ${cls})\n")
  string(APPEND out "set_tests_properties(${AREA}.${cls} PROPERTIES ENVIRONMENT \"${env}\" TIMEOUT ${limit})\n")
endforeach()
file(WRITE "${OUT}.tmp" "${out}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
