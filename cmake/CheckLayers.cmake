# Fails when a source includes a header from a layer above its own. Layers, lowest first:
# engine (kelvo/) <- framework (which owns the SDK interfaces) <- sdk simulators, game <- app.
# Tools, tests and benchmarks sit above everything. Run at configure time and as the test
# "layers": cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake

if(NOT SOURCE_DIR)
  set(SOURCE_DIR "${CMAKE_SOURCE_DIR}")
endif()
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<source tree>")
endif()

function(pellora_check_layers)
  # The first folder of a quoted include each layer may name (anything else in quotes is a file of
  # its own folder).
  set(allowed_engine "kelvo")
  set(allowed_framework "kelvo;framework")
  set(allowed_sdk "kelvo;framework;sdk")
  set(allowed_game "kelvo;framework;game")
  set(allowed_app "kelvo;framework;sdk;game;app")
  # Folders of the tree an include can point into.
  set(layer_roots "kelvo;framework;sdk;game;app;tools;tests;bench")

  set(violations "")
  foreach(layer engine framework sdk game app)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file ${files})
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
        string(REGEX MATCH "^[^/]+" first "${path}")
        if(NOT path MATCHES "/")
          continue()
        endif()
        list(FIND layer_roots "${first}" is_root)
        list(FIND allowed_${layer} "${first}" is_allowed)
        if(is_root GREATER -1 AND is_allowed EQUAL -1)
          file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
          string(APPEND violations "  ${rel}: #include \"${path}\" (${layer} may include only ${allowed_${layer}})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(violations)
    message(FATAL_ERROR "Includes that point up a layer:\n${violations}")
  endif()
endfunction()
pellora_check_layers()
