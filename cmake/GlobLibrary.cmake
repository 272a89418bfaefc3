# heartline_glob_sources(VAR dir...): every .cpp below the given folders.
# Folders own their files; adding a file needs no edit of a CMake list.
function(heartline_glob_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# heartline_static_library(name DIRS dir... LINKS lib...): a static library of
# every source below DIRS; an interface library while the folders are empty.
function(heartline_static_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS;EXCLUDE" ${ARGN})
  heartline_glob_sources(sources ${ARG_DIRS})
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()
