# The layers of src/, lowest first. A library sees its own layer's headers and those below it,
# never a higher one's: each layer gets an include folder in the build tree that links to
# src/<layer> and the layers under it, and its libraries use that folder in place of src/.
# scripts/check-layers checks the same order in the sources.
set(POCKETEYE_LAYERS base store resources audio gfx windowing controls shell net protocol textsession
                     media recording serving settings ui pages app cli)

# pocketeye_layer_includes(TARGET LAYER): TARGET's sources sit in LAYER.
function(pocketeye_layer_includes target layer)
  if(NOT layer IN_LIST POCKETEYE_LAYERS)
    message(FATAL_ERROR "${layer} is not a layer")
  endif()
  set(folder ${PROJECT_BINARY_DIR}/layers/${layer})
  foreach(lower IN LISTS POCKETEYE_LAYERS)
    if(NOT EXISTS ${folder}/${lower})
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${lower} ${folder}/${lower} SYMBOLIC)
    endif()
    if(lower STREQUAL layer)
      break()
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
