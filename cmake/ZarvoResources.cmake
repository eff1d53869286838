# Compiles resource scripts (docs/resources.md) into one C++ source that carries the library's
# resource blob. A library has exactly one blob, so all of its scripts go into one call.
#   zarvo_compile_resources(<output-variable> <name> <script.rc>...)
function(zarvo_compile_resources out_var name)
  set(scripts)
  foreach(script ${ARGN})
    get_filename_component(abs ${script} ABSOLUTE)
    list(APPEND scripts ${abs})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND zarvo_rescomp ${out} ${scripts}
    DEPENDS zarvo_rescomp ${scripts}
    COMMENT "Compiling resources of ${name}")
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
