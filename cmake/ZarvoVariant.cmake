# Builds one driver variant from (host generation, printer family, language):
#   zarvo_add_variant(GENERATION <10|11.0|11.1|12> FAMILY <qa100|qa200> LANGUAGE <en|fr|...> CODE <nn>)
# gives the plug-in zarvo_<family>_<language><code>_32_<generation>.tvk and its companion resource
# library ...Res.dll in build/drivers/<name>/. From generation 11 on the companion library lies in
# the language subfolder of the driver's folder.
# The variant's target names are returned in ZARVO_VARIANTS (a global list).
function(zarvo_add_variant)
  cmake_parse_arguments(V "" "GENERATION;FAMILY;LANGUAGE;CODE" "" ${ARGN})
  string(REPLACE "." ";" parts ${V_GENERATION})
  list(GET parts 0 V_MAJOR)
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 V_MINOR)
  else()
    set(V_MINOR 0)
  endif()
  set(V_NAME zarvo_${V_FAMILY}_${V_LANGUAGE}${V_CODE}_32_${V_MAJOR})
  string(SUBSTRING ${V_NAME} 1 -1 tail)
  set(V_RES_TITLE "Z${tail}")
  set(out_dir ${CMAKE_BINARY_DIR}/drivers/${V_NAME})
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/${V_NAME})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/zarvo_variant.h.in ${gen_dir}/zarvo_variant.h @ONLY)

  set(res_dir ${CMAKE_SOURCE_DIR}/resources/${V_LANGUAGE})
  file(GLOB driver_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/entry/*.cpp ${CMAKE_SOURCE_DIR}/device/*.cpp ${CMAKE_SOURCE_DIR}/properties/*.cpp)
  file(GLOB own_scripts CONFIGURE_DEPENDS ${res_dir}/driver/*.rc)
  file(GLOB companion_scripts CONFIGURE_DEPENDS ${res_dir}/companion/*.rc)

  # The driver's code, also linked directly by unit tests (with the framework's per-DLL module
  # state, so the code finds its own module state there too).
  add_library(${V_NAME}_code OBJECT ${driver_sources} ${ZARVO_AFX_DLL_SOURCES})
  target_include_directories(${V_NAME}_code PUBLIC ${CMAKE_SOURCE_DIR} ${gen_dir})
  target_link_libraries(${V_NAME}_code PUBLIC ${ZARVO_DRIVER_LIBRARIES})
  target_compile_options(${V_NAME}_code PRIVATE -fvisibility=hidden)

  zarvo_compile_resources(own_resources ${V_NAME} ${own_scripts})
  add_library(${V_NAME} SHARED $<TARGET_OBJECTS:${V_NAME}_code> ${own_resources})
  target_link_libraries(${V_NAME} PRIVATE ${V_NAME}_code)
  target_compile_options(${V_NAME} PRIVATE -fvisibility=hidden)
  # The plug-in's own calls bind to its own exports, whatever a host program exports itself.
  target_link_options(${V_NAME} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
  set_target_properties(${V_NAME} PROPERTIES PREFIX "" SUFFIX ".tvk" LIBRARY_OUTPUT_DIRECTORY ${out_dir})

  zarvo_compile_resources(companion_resources ${V_NAME}Res ${companion_scripts})
  add_library(${V_NAME}Res SHARED ${companion_resources})
  set(companion_dir ${out_dir})
  if(V_MAJOR GREATER_EQUAL 11)
    set(companion_dir ${out_dir}/${V_LANGUAGE})
  endif()
  set_target_properties(${V_NAME}Res PROPERTIES PREFIX "" SUFFIX ".dll" LIBRARY_OUTPUT_DIRECTORY ${companion_dir})
  add_dependencies(${V_NAME} ${V_NAME}Res)

  # The DRC file bears the driver's name; from generation 11 on it lies in the language subfolder.
  set(drc_source ${res_dir}/zarvo_${V_FAMILY}.DRC)
  if(EXISTS ${drc_source})
    set(drc_dir ${out_dir})
    if(V_MAJOR GREATER_EQUAL 11)
      set(drc_dir ${out_dir}/${V_LANGUAGE})
    endif()
    configure_file(${drc_source} ${drc_dir}/${V_NAME}.DRC COPYONLY)
  endif()

  set_property(GLOBAL APPEND PROPERTY ZARVO_VARIANTS ${V_NAME})
endfunction()
