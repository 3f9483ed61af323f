# pocket_add_program(NAME SOURCES ... [RC script.rc] [RC_DEPENDS files/targets...]
#                    [RC_INCLUDES dirs...] [INCLUDES dirs...] [OUTPUT_NAME name]
#                    [OUTPUT_DIRECTORY dir] [NAMES resource.h] [PLATFORM])
# Builds an emulated device program: a loadable module with its own WinMain, its resource script
# compiled by a real resource compiler into .res and embedded as pocket_resource_data/size. The
# module goes to OUTPUT_DIRECTORY (the platform's programs folder by default), its debug
# information to .debug/ there; with NAMES, the control names of that header go beside it as
# NAME.names, for scenarios and recordings.
# A program is built as the handheld builds it: UNICODE, a 16-bit wchar_t, and the handheld's
# wide C library (platform/include/handheld_crt.h) before anything else; the build fails when the
# module still takes a wide-character call from the host's C library (cmake/CheckWideSymbols.cmake).
# PLATFORM: one of the platform's own programs, which sees the platform's insides and keeps its
# char16_t text.
# pocket_compile_rc(OUTPUT file.res RC script.rc [INCLUDES dirs...] [DEPENDS files/targets...])
# Compiles a resource script alone; RC_INCLUDES/INCLUDES are searched for headers and for the
# files that the script names (bitmaps, icons).
find_program(POCKET_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
# The tree's root, also when another project (the conformance suite's build) includes this file.
get_filename_component(POCKET_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/PocketControlNames.cmake)

function(pocket_compile_rc)
  cmake_parse_arguments(C "" "OUTPUT;RC" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(rc_abs ${C_RC} ABSOLUTE)
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  set(include_args /I ${POCKET_SOURCE_DIR}/platform/include /I ${rc_dir})
  foreach(dir ${C_INCLUDES})
    list(APPEND include_args /I ${dir})
  endforeach()
  # The preprocessor's inputs: a changed header recompiles the script.
  file(GLOB headers ${rc_dir}/*.h ${POCKET_SOURCE_DIR}/platform/include/*.h)
  add_custom_command(
    OUTPUT ${C_OUTPUT}
    # "--" ends the options: a path such as /check/... would otherwise read as the /C option.
    COMMAND ${POCKET_RC} /nologo ${include_args} /FO ${C_OUTPUT} -- ${rc_abs}
    DEPENDS ${rc_abs} ${headers} ${C_DEPENDS}
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Compiling resources ${C_RC}")
endfunction()

function(pocket_add_program name)
  cmake_parse_arguments(P "PLATFORM" "RC;OUTPUT_NAME;OUTPUT_DIRECTORY;NAMES"
                        "SOURCES;RC_DEPENDS;RC_INCLUDES;INCLUDES" ${ARGN})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${name})
  endif()
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${POCKET_PROGRAMS_DIR})
  endif()
  set(embedded "")
  if(P_RC)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
    set(embedded ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    pocket_compile_rc(OUTPUT ${res} RC ${P_RC} INCLUDES ${P_RC_INCLUDES} DEPENDS ${P_RC_DEPENDS})
    add_custom_command(
      OUTPUT ${embedded}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${embedded} -P ${POCKET_SOURCE_DIR}/cmake/EmbedResource.cmake
      DEPENDS ${res} ${POCKET_SOURCE_DIR}/cmake/EmbedResource.cmake
      COMMENT "Embedding resources of ${name}")
  endif()
  add_library(${name} MODULE ${P_SOURCES} ${embedded})
  # The platform library is always loaded in the host before any program, so a module resolves
  # its platform calls there without naming the library: a start then neither walks the library's
  # dependencies nor sorts them again at load and unload. The platform's headers are still used.
  target_include_directories(${name} PRIVATE
    $<TARGET_PROPERTY:pocket_platform,INTERFACE_INCLUDE_DIRECTORIES>)
  add_dependencies(${name} pocket_platform)
  # A program shows the platform its entry point and its resources alone (both say so where they
  # are declared), as an executable does: its own calls and globals bind inside the module when
  # it is built, not symbol by symbol at every start.
  # A unique symbol (an inline variable, a template's static) would pin the module in memory, so
  # that a later start shares the earlier one's statics: GCC emits none with -fno-gnu-unique.
  target_compile_options(${name} PRIVATE -fvisibility=hidden
    $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  target_include_directories(${name} PRIVATE ${P_INCLUDES})
  if(NOT P_PLATFORM)
    target_compile_definitions(${name} PRIVATE UNICODE _UNICODE)
    # One option with its argument: CMake would fold a target's second "-include" into this one.
    target_compile_options(${name} PRIVATE -fshort-wchar
      "SHELL:-include ${POCKET_SOURCE_DIR}/platform/include/handheld_crt.h")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${name}> -DNM=${CMAKE_NM}
              -P ${POCKET_SOURCE_DIR}/cmake/CheckWideSymbols.cmake
      COMMENT "Checking ${name} for the host's wide-character calls")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${P_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY})
  # Every start copies the module into memory, so it goes there without its debug information
  # (nine tenths of the installer's size): that moves to .debug/ beside it, where the module's
  # debug link points a debugger.
  if(CMAKE_OBJCOPY)
    # Where the module finally goes (a caller may move it after this function).
    set(debug_file $<TARGET_FILE_DIR:${name}>/.debug/$<TARGET_FILE_NAME:${name}>.debug)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${name}>/.debug
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${name}> ${debug_file}
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${debug_file}
              $<TARGET_FILE:${name}>
      COMMENT "Moving the debug information of ${name} to .debug/ beside it")
  endif()
  if(P_NAMES)
    pocket_control_names(TARGET ${name} HEADER ${P_NAMES} RC ${P_RC}
                         OUTPUT ${P_OUTPUT_DIRECTORY}/${P_OUTPUT_NAME}.names)
  endif()
endfunction()
