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
  zarvo_install_as_built(${target} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
endfunction()

# Code on the drawing and printing path of a page (the imaging library, the host's routines and
# output stream, the driver's device code, the module, the host program) is built at -O3 in the
# optimised builds: measured on the full-size CAD page, 5 % off the whole plot and about 10 % off
# end_picture against -O2. The rest keeps the build type's level.
#   zarvo_page_path_code(<targets...>)
function(zarvo_page_path_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O3>)
  endforeach()
endfunction()
