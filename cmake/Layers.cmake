# The program's layers as a build fact. cmake/layers.txt lists them, lowest
# first; each becomes a static library of the sources in its folders that
# links only the layer below it (and through it every lower one). A layer is
# compiled seeing only its own and lower folders: its include root under
# ${CMAKE_BINARY_DIR}/layers/<name>/ holds links to just those folders, so an
# include that reaches upward does not build. scripts/check-layers names such
# includes one by one.
#
#   heartline_layers()               # after setting heartline_layer_links_<name>
#   target_link_libraries(x PRIVATE screens)

set(HEARTLINE_LAYERS_FILE ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HEARTLINE_LAYERS_FILE})

# Links a source folder or file into an include root, making the real folders
# above it (engine/ for engine/base); a place inside an already linked folder
# is skipped.
function(heartline_link_into root place)
  set(covered ${place})
  while(covered MATCHES "/")
    get_filename_component(covered ${covered} DIRECTORY)
    if(IS_SYMLINK ${root}/${covered})
      return()
    endif()
  endwhile()
  get_filename_component(parent ${root}/${place} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${place})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${place} ${root}/${place} SYMBOLIC)
  endif()
endfunction()

function(heartline_layers)
  file(STRINGS ${HEARTLINE_LAYERS_FILE} lines)
  set(below "")
  set(visible "")
  set(claimed "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(POP_FRONT words name)
    list(APPEND visible ${words})

    set(sources "")
    foreach(place IN LISTS words)
      if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${place})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${place}/*.cpp)
      elseif(place MATCHES "\\.cpp$")
        set(found ${CMAKE_SOURCE_DIR}/${place})
      else()
        set(found "")
      endif()
      list(APPEND sources ${found})
    endforeach()
    # A file listed for a higher layer belongs to it, not to its folder's layer.
    set(${name}_sources ${sources})
    list(APPEND claimed ${sources})

    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${root})
    foreach(place IN LISTS visible)
      heartline_link_into(${root} ${place})
    endforeach()

    list(APPEND order ${name})
    set(layer_${name}_root ${root})
    set(layer_${name}_below "${below}")
    set(below ${name})
  endforeach()

  # Each source goes to the last layer that lists it (a single file listed above its folder's layer).
  foreach(name IN LISTS order)
    set(mine ${${name}_sources})
    foreach(later IN LISTS order)
      if(later STREQUAL name)
        set(after TRUE)
        continue()
      endif()
      if(after)
        list(REMOVE_ITEM mine ${${later}_sources})
      endif()
    endforeach()
    unset(after)
    if(name STREQUAL "executable")
      # The program itself: built by add_executable from its one source, seeing every layer.
      set(HEARTLINE_EXECUTABLE_SOURCES ${mine} PARENT_SCOPE)
      set(HEARTLINE_EXECUTABLE_ROOT ${layer_${name}_root} PARENT_SCOPE)
      set(HEARTLINE_EXECUTABLE_BELOW ${layer_${name}_below} PARENT_SCOPE)
      continue()
    endif()
    if(mine)
      add_library(${name} STATIC ${mine})
      set(scope PUBLIC)
    else()
      add_library(${name} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${name} ${scope} ${layer_${name}_root})
    target_link_libraries(${name} ${scope} ${layer_${name}_below} ${heartline_layer_links_${name}})
  endforeach()
endfunction()
