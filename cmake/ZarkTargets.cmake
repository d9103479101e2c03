# Shared helpers for the project's targets.

# Warnings for our own code only; system libraries are included as SYSTEM.
function(zark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# One library per folder, built from every .cpp in it. A folder with no
# sources yet becomes an INTERFACE target so that its dependants still link.
#   zark_layer(<name> DEPS <lower layers...>)
function(zark_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    zark_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The layers a layer stands on, through its declared dependencies, and itself.
#   zark_layer_and_below(<layer> <out-var>)
function(zark_layer_and_below layer out)
  set(found ${layer})
  set(todo ${layer})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(deps ${current} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep} AND NOT dep IN_LIST found AND NOT dep MATCHES "::")
        list(APPEND found ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
