# Stashpoint's resources for pocket_add_program: the pixel art in device/res/art drawn into .bmp
# and .ico files (by the host tool pocket_pixelart) before the resource script is compiled.
# Sets STASHPOINT_RC, STASHPOINT_RC_DEPENDS and STASHPOINT_RC_INCLUDES (the folder of the drawn
# images), usable from any directory once included:
#   include(${CMAKE_SOURCE_DIR}/device/res/resources.cmake)
#   pocket_add_program(stashpoint SOURCES ... RC ${STASHPOINT_RC}
#                      RC_DEPENDS ${STASHPOINT_RC_DEPENDS} RC_INCLUDES ${STASHPOINT_RC_INCLUDES})
if(NOT TARGET stashpoint_images)
  set(art_dir ${CMAKE_CURRENT_LIST_DIR}/art)
  set(image_dir ${CMAKE_BINARY_DIR}/device/res/images)
  file(MAKE_DIRECTORY ${image_dir})

  if(CMAKE_CROSSCOMPILING)
    # A cross build (the Windows edition) draws with the tool built for the machine it runs on.
    find_program(POCKET_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
    set(pixelart_source ${CMAKE_CURRENT_LIST_DIR}/tools/pixelart.cpp)
    set(pocket_pixelart ${CMAKE_BINARY_DIR}/tools/pocket_pixelart)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    add_custom_command(
      OUTPUT ${pocket_pixelart}
      COMMAND ${POCKET_HOST_CXX} -std=c++20 -O1 -o ${pocket_pixelart} ${pixelart_source}
      DEPENDS ${pixelart_source}
      COMMENT "Building the host's pocket_pixelart")
  else()
    add_executable(pocket_pixelart ${CMAKE_CURRENT_LIST_DIR}/tools/pixelart.cpp)
    set_target_properties(pocket_pixelart PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    set(pocket_pixelart pocket_pixelart)
  endif()

  set(images "")
  foreach(name about chip chipcrossed clipout copy copydoc document edit emblem floppy hide insert
               logo paste undo)
    add_custom_command(
      OUTPUT ${image_dir}/${name}.bmp
      COMMAND ${pocket_pixelart} bmp ${art_dir}/${name}.txt ${image_dir}/${name}.bmp
      DEPENDS ${pocket_pixelart} ${art_dir}/${name}.txt
      COMMENT "Drawing ${name}.bmp")
    list(APPEND images ${image_dir}/${name}.bmp)
  endforeach()
  add_custom_command(
    OUTPUT ${image_dir}/stashpoint.ico
    COMMAND ${pocket_pixelart} ico ${image_dir}/stashpoint.ico ${art_dir}/icon32.txt ${art_dir}/icon16.txt
    DEPENDS ${pocket_pixelart} ${art_dir}/icon32.txt ${art_dir}/icon16.txt
    COMMENT "Drawing stashpoint.ico")
  list(APPEND images ${image_dir}/stashpoint.ico)
  add_custom_target(stashpoint_images DEPENDS ${images})

  set(STASHPOINT_RC ${CMAKE_CURRENT_LIST_DIR}/stashpoint.rc CACHE INTERNAL "stashpoint's resource script")
  set(STASHPOINT_RC_INCLUDES ${image_dir} CACHE INTERNAL "where stashpoint's drawn images are")
  set(STASHPOINT_RC_DEPENDS stashpoint_images ${images} CACHE INTERNAL "what stashpoint's .rc needs first")
endif()
