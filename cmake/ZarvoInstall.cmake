# `cmake --install` lays the deliverables out under the prefix as they lie in the build folder, so
# that the installed host program finds everything where it looks when it runs from the build:
#   bin/plothost and bin/color.dll      the host program and, in its folder, the colour picker
#   drv/                                the printer-output module set
#   drivers/<variant>/                  each plug-in; its companion library and DRC file beside it,
#                                       or from generation 11 on in its language subfolder
#   lib/                                the stand-in libraries that all of them link
#   share/zarvo/examples/               the example configurations and page file with its images,
#                                       for the user to plot; nothing the program needs lies there
# Every installed library and program finds the stand-in libraries through a run path relative to
# its own folder, so the tree works wherever it is installed and never reaches into the build.

file(RELATIVE_PATH ZARVO_INSTALL_LIBRARY_DIR ${CMAKE_BINARY_DIR} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

# Installs target into <prefix>/<destination>.
#   zarvo_install(<target> <destination>)
function(zarvo_install target destination)
  file(RELATIVE_PATH to_libraries /${destination} /${ZARVO_INSTALL_LIBRARY_DIR})
  # The build uses the same run path: the build folder is laid out as the install. A run path that
  # the install rewrites in place would be padded at build time with empty entries, and an empty
  # entry is the current folder: a program run from the build would load a library of that name
  # from wherever the user stands.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libraries}" BUILD_WITH_INSTALL_RPATH TRUE)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} LIBRARY DESTINATION ${destination})
endfunction()

# The place under the prefix of a folder of the build.
#   zarvo_install_destination(<output-variable> <build-folder>)
function(zarvo_install_destination out_var folder)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${folder})
  set(${out_var} ${relative} PARENT_SCOPE)
endfunction()

# Installs target into the place under the prefix of the build folder it is built in.
#   zarvo_install_as_built(<target> <build-folder>)
function(zarvo_install_as_built target folder)
  zarvo_install_destination(destination ${folder})
  zarvo_install(${target} ${destination})
endfunction()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION share/zarvo/examples)
