# Libraries the driver variants link against: each stand-in that the driver calls adds itself with
#   zarvo_driver_uses(<target>)
function(zarvo_driver_uses target)
  set_property(GLOBAL APPEND PROPERTY ZARVO_DRIVER_LIBRARIES ${target})
endfunction()

# Builds one stand-in library (a shared object, so that every loaded plug-in and the host program
# share one copy of its process-wide state) from the sources of a folder.
#   zarvo_stand_in_library(<target> [DEPENDS <targets...>] [OUTPUT_NAME <name>] [SUFFIX <suffix>])
function(zarvo_stand_in_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;SUFFIX" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  endif()
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(ARG_SUFFIX)
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ${ARG_SUFFIX})
  endif()
endfunction()
