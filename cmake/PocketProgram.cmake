# pocket_add_program(NAME SOURCES ... [RC script.rc] [RC_DEPENDS files...] [OUTPUT_NAME name])
# Builds an emulated device program: a loadable module with its own WinMain, its resource script
# compiled by a real resource compiler into .res and embedded as pocket_resource_data/size.
find_program(POCKET_RC NAMES llvm-rc llvm-rc-14 REQUIRED)

function(pocket_add_program name)
  cmake_parse_arguments(P "" "RC;OUTPUT_NAME" "SOURCES;RC_DEPENDS;INCLUDES" ${ARGN})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${name})
  endif()
  set(embedded "")
  if(P_RC)
    get_filename_component(rc_abs ${P_RC} ABSOLUTE)
    get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
    set(embedded ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    add_custom_command(
      OUTPUT ${res}
      COMMAND ${POCKET_RC} /nologo /I ${CMAKE_SOURCE_DIR}/platform/include /I ${rc_dir} /FO ${res} ${rc_abs}
      DEPENDS ${rc_abs} ${P_RC_DEPENDS}
      WORKING_DIRECTORY ${rc_dir}
      COMMENT "Compiling resources of ${name}")
    add_custom_command(
      OUTPUT ${embedded}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${embedded} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
      DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
      COMMENT "Embedding resources of ${name}")
  endif()
  add_library(${name} MODULE ${P_SOURCES} ${embedded})
  target_link_libraries(${name} PRIVATE pocket_platform)
  target_include_directories(${name} PRIVATE ${P_INCLUDES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${P_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${POCKET_PROGRAMS_DIR})
endfunction()
