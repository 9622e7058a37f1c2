# One library per folder of src/, each with the folders it may include.
#
#   shark_library(<folder> [DEPENDS <folder>...] [LINK <target>...] [EXCLUDE <file>...])
#
# A library's sources are the folder's .cpp files (its subfolders that are
# libraries of their own are left to them). Its headers are reached through a
# directory in the build tree that holds only that folder, so a file can
# include a folder only when its library declares it, directly or through a
# dependency: `#include "ui/panel.h"` from core fails to compile. Folders that
# are added later need a shark_library line; files added to a folder need
# nothing.
#
# The libraries are object libraries: the components and commands that
# register themselves from a static object would be dropped from an archive.
# Every binary links them all through shark_link_libraries.

set(SHARK_LIBRARIES "" CACHE INTERNAL "")
set_property(GLOBAL PROPERTY SHARK_LAYER_MAP "")
set(SHARK_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# The target name of a folder: platform/physics -> shark_platform_physics.
function(shark_library_name folder out)
  string(REPLACE "/" "_" name "shark_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The folder's own files with extension `ext`: recursively, except in the
# folders that hold other libraries' folders (platform, app).
function(shark_folder_files folder ext out)
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  if(folder STREQUAL "platform" OR folder STREQUAL "app")
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*.${ext})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.${ext})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Records a line of the folder map that the layering test reads.
function(shark_record_layer key)
  string(REPLACE ";" " " deps "${ARGN}")
  set_property(GLOBAL APPEND_STRING PROPERTY SHARK_LAYER_MAP "${key}: ${deps}\n")
endfunction()

function(shark_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS;LINK;EXCLUDE")
  shark_library_name(${folder} target)
  shark_folder_files(${folder} cpp sources)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${excluded})
  endforeach()
  if(NOT sources)
    # A folder of headers only still needs its include directory.
    file(WRITE ${PROJECT_BINARY_DIR}/empty/${target}.cpp "")
    set(sources ${PROJECT_BINARY_DIR}/empty/${target}.cpp)
  endif()
  add_library(${target} OBJECT ${sources})
  shark_target_defaults(${target})

  # The include directory: links to this folder's headers only.
  set(root ${SHARK_INCLUDE_ROOT}/${target})
  file(REMOVE_RECURSE ${root})
  shark_folder_files(${folder} h headers)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${header})
    get_filename_component(parent ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} PUBLIC ${root})

  foreach(dep IN LISTS ARG_DEPENDS)
    if(dep STREQUAL "engine")
      target_link_libraries(${target} PUBLIC shark_engine)
    else()
      shark_library_name(${dep} dep_target)
      target_link_libraries(${target} PUBLIC ${dep_target})
    endif()
  endforeach()
  if(ARG_LINK)
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
  endif()
  set(SHARK_LIBRARIES "${SHARK_LIBRARIES};${target}" CACHE INTERNAL "")
  shark_record_layer(${folder} ${ARG_DEPENDS})
endfunction()

# The executable's own files outside any library: they may include `DEPENDS`.
function(shark_binary_sources)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "FILES;DEPENDS")
  foreach(file IN LISTS ARG_FILES)
    shark_record_layer(${file} ${ARG_DEPENDS})
  endforeach()
endfunction()

# Links every object library of the game into `target` (object files are
# only linked where a library is named directly); `except` leaves some out.
function(shark_link_libraries target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "EXCEPT")
  foreach(lib IN LISTS SHARK_LIBRARIES)
    if(lib AND NOT lib IN_LIST ARG_EXCEPT)
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

# The folder map for the layering test, written once every library is declared.
function(shark_write_layer_map)
  get_property(map GLOBAL PROPERTY SHARK_LAYER_MAP)
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${map}")
endfunction()
