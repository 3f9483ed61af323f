# pocket_control_names(TARGET program HEADER resource.h [RC script.rc] OUTPUT file.names)
# Writes the program's control names (ControlNames.cmake) to OUTPUT, beside its module, whenever
# the header or the script changes, before the program is built.
set(POCKET_CONTROL_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ControlNames.cmake)
function(pocket_control_names)
  cmake_parse_arguments(N "" "TARGET;HEADER;RC;OUTPUT" "" ${ARGN})
  get_filename_component(header ${N_HEADER} ABSOLUTE)
  set(args -DHEADER=${header} -DOUTPUT=${N_OUTPUT})
  set(depends ${header} ${POCKET_CONTROL_NAMES_SCRIPT})
  if(N_RC)
    get_filename_component(rc ${N_RC} ABSOLUTE)
    list(APPEND args -DRC=${rc})
    list(APPEND depends ${rc})
  endif()
  add_custom_command(
    OUTPUT ${N_OUTPUT}
    COMMAND ${CMAKE_COMMAND} ${args} -P ${POCKET_CONTROL_NAMES_SCRIPT}
    DEPENDS ${depends}
    COMMENT "Control names of ${N_TARGET}")
  target_sources(${N_TARGET} PRIVATE ${N_OUTPUT})
endfunction()
