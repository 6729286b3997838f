# Replays one recorded session and compares what it ends with to what the recording ended with:
#   cmake -DPELLORA=<program> -DRECORDING=<NAME.rec> -DWORK=<scratch folder> -P ReplayCheck.cmake
# The expected outcome sits beside the recording in NAME.expected: the "state:" line, then one
# line per data file, "<name> <SHA-256>". With -DUPDATE=ON the outcome is written there instead
# (scripts/rerecord-replays does that on purpose, after a change that alters play).
cmake_minimum_required(VERSION 3.20)
foreach(var PELLORA RECORDING WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ReplayCheck.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(name "${RECORDING}" NAME_WE)
get_filename_component(folder "${RECORDING}" DIRECTORY)
set(expected_file "${folder}/${name}.expected")
set(data "${WORK}/${name}")
file(REMOVE_RECURSE "${data}")
file(MAKE_DIRECTORY "${data}")

set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(
  COMMAND "${PELLORA}" --replay "${RECORDING}" --data-dir "${data}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code
  TIMEOUT 120)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${name}: the replay exited with ${code}\n${out}\n${err}")
endif()
string(REGEX MATCH "state: [0-9a-f]+" state "${out}")
if(NOT state)
  message(FATAL_ERROR "${name}: the replay printed no state line\n${out}")
endif()

set(actual "${state}\n")
file(GLOB files RELATIVE "${data}" "${data}/*")
list(SORT files)
foreach(f ${files})
  if(IS_DIRECTORY "${data}/${f}")
    continue()
  endif()
  file(SHA256 "${data}/${f}" digest)
  string(APPEND actual "${f} ${digest}\n")
endforeach()

if(UPDATE)
  file(WRITE "${expected_file}" "${actual}")
  message(STATUS "${name}: recorded\n${actual}")
  return()
endif()
if(NOT EXISTS "${expected_file}")
  message(FATAL_ERROR "${name}: no ${name}.expected beside the recording")
endif()
file(READ "${expected_file}" wanted)
if(NOT actual STREQUAL wanted)
  message(FATAL_ERROR
    "${name}: the replay no longer ends as recorded (play changed; if on purpose, run "
    "scripts/rerecord-replays)\nrecorded:\n${wanted}\nreplayed:\n${actual}\n"
    "the data folder is kept in ${data}\n${out}")
endif()
message(STATUS "${name}: ${state}, ${files}")
