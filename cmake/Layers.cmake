# Layer include roots: each library sees only the headers of the layers below it.
#
# The code spells its includes from the top of src ("platform/core/Scene.h", "play/GameManager.h"),
# but src itself is never an include path: that would let any file reach any layer. Instead
# every layer gets its own root in the build tree holding symbolic links to its own folders
# only, e.g. <build>/layers/game/play -> src/play. A library puts its layer's root on its
# PUBLIC include path, so a library sees its own root and the roots of the libraries it links,
# and nothing else: an include across the layers' direction is "file not found".
#
# Includes are always spelled from the top ("platform/..."), never with "..": a relative
# include from a file's own folder is the one way around the roots, and wf_check_includes
# makes it fail the build.

set(WF_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# wf_layer_root(<layer> <folder under src>...): makes <build>/layers/<layer> with one link per
# folder and sets WF_LAYER_ROOT_<layer> to it.
function(wf_layer_root layer)
  set(root ${WF_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    set(target ${PROJECT_SOURCE_DIR}/src/${folder})
    if(NOT IS_DIRECTORY ${target})
      continue()
    endif()
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # A link left by an earlier configure may point at a moved checkout: remake it. file(REMOVE)
    # on a link removes the link, never what it points at.
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} old)
      if(NOT old STREQUAL target)
        file(REMOVE ${link})
      endif()
    elseif(EXISTS ${link})
      message(FATAL_ERROR "${link} is in the way of a layer link; remove it and configure again")
    endif()
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${target} ${link} SYMBOLIC)
    endif()
  endforeach()
  set(WF_LAYER_ROOT_${layer} ${root} PARENT_SCOPE)
endfunction()

# wf_check_includes(<folder>...): a build step that fails when a source or header under the
# folders includes a file by a relative path that climbs out of its folder. It runs again
# whenever one of those files changes.
function(wf_check_includes)
  set(globs "")
  foreach(folder ${ARGN})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  list(JOIN ARGN "|" folders)
  set(stamp ${CMAKE_BINARY_DIR}/includes-checked.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=${folders} -P
            ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking that every include is spelled from the top of src"
    VERBATIM)
  add_custom_target(wf_includes_checked ALL DEPENDS ${stamp})
endfunction()

# wf_check_headers(<library> <base> <folder>... [EXCLUDE <folder>...]): compiles every header under
# the folders on its own, with only what <library> sees (<base> is where the include spellings
# start). A header that no source of its own layer includes would otherwise be compiled only
# with the include paths of the layers above it, where an include against the direction or a
# missing include of its own goes unnoticed.
function(wf_check_headers library base)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  set(sources "")
  foreach(folder ${arg_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${base}/${folder}/*.h)
    foreach(header ${headers})
      file(RELATIVE_PATH spelled ${base} ${header})
      set(skip FALSE)
      foreach(excluded ${arg_EXCLUDE})
        if(spelled MATCHES "^${excluded}/")
          set(skip TRUE)
        endif()
      endforeach()
      if(skip)
        continue()
      endif()
      set(source ${CMAKE_BINARY_DIR}/header-checks/${library}/${spelled}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${spelled}\"\n")
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  if(sources)
    add_library(${library}_headers OBJECT ${sources})
    target_link_libraries(${library}_headers PRIVATE ${library})
    wf_apply_warnings(${library}_headers)
  endif()
endfunction()
