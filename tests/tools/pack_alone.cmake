# Builds nothing but the pack in a fresh build tree, then holds its listing to the full build's
# run folder: a data tool the pack does not wait for shows up as files missing from the pack.
#   cmake -DSOURCE=<source> -DTREE=<fresh tree> -DRUN_DIR=<full run folder> -DROOT_FILES=<a;b>
#         -DGENERATOR=<generator> -DSETTINGS=<initial cache of the full build's settings> -P pack_alone.cmake
file(REMOVE_RECURSE ${TREE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -G ${GENERATOR} -C ${SETTINGS}
                        -DSTARVAULT_TESTS=OFF -DSTARVAULT_BENCH=OFF
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring ${TREE} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target pack_data -j2
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "building the pack alone failed")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${TREE}/run/data.px
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "can't list ${TREE}/run/data.px")
endif()
string(REPLACE "\n" ";" packed "${listing}")
list(FILTER packed EXCLUDE REGEX "^$")
list(SORT packed)

file(GLOB_RECURSE expected LIST_DIRECTORIES false RELATIVE ${RUN_DIR} ${RUN_DIR}/TResources/*)
list(APPEND expected ${ROOT_FILES})
list(SORT expected)

if(NOT packed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${packed})
  set(extra ${packed})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "the pack built alone differs from the run folder\n  missing: ${missing}\n  extra: ${extra}")
endif()
file(REMOVE_RECURSE ${TREE})
message(STATUS "the pack built alone holds every file of the run folder")
