# Installs the build into a fresh prefix and runs the installed host program from there: every
# plug-in starts, and it plots with its default plug-in and with a generation-11 plug-in, finding
# the module set, the companion libraries, the DRC files and the stand-in libraries in the
# installed tree only. The examples are installed whole, and the program needs none of them.
#   cmake -DBUILD=<build folder> -DSOURCE=<source folder> -DPREFIX=<folder to install into>
#         -DVARIANTS=<variant>,<variant>,... -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  cmake_parse_arguments(ARG "FAILS" "" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(ARG_FAILS AND result EQUAL 0)
    message(FATAL_ERROR "expected to fail: ${ARG_COMMAND}\n${out}${err}")
  elseif(NOT ARG_FAILS AND NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARG_COMMAND}\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "expected \"${pattern}\" in:\n${text}")
  endif()
endfunction()

# Every program and library of the installed tree finds its libraries, and none in the build.
function(expect_libraries_from_prefix file)
  run(COMMAND ldd ${file})
  if(output MATCHES "not found")
    message(FATAL_ERROR "${file} misses a library:\n${output}")
  endif()
  string(REGEX MATCHALL "=> [^ ]+" found "${output}")
  foreach(library IN LISTS found)
    string(SUBSTRING "${library}" 3 -1 path)
    get_filename_component(path ${path} REALPATH)
    string(FIND "${path}" "${BUILD}/" in_build)
    string(FIND "${path}" "${PREFIX}/" in_prefix)
    if(in_build EQUAL 0 AND NOT in_prefix EQUAL 0)
      message(FATAL_ERROR "${file} loads ${path} from the build:\n${output}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
set(plothost ${PREFIX}/bin/plothost)

# Each variant's plug-in, where the host program looks for it.
string(REPLACE "," ";" variants "${VARIANTS}")
set(plugins)
foreach(variant IN LISTS variants)
  list(APPEND plugins ${PREFIX}/drivers/${variant}/${variant}.tvk)
endforeach()

foreach(file ${plothost} ${PREFIX}/bin/color.dll ${PREFIX}/drv/Z_KPLX01.DLL ${plugins})
  expect_libraries_from_prefix(${file})
endforeach()

# Each plug-in starts and reads its DRC file, with its companion library where its generation
# looks for it (the host's language folder is the variant's language).
foreach(plugin IN LISTS plugins)
  string(REGEX MATCH "zarvo_qa[0-9]+_([a-z][a-z])[0-9]+_32_[0-9]+\\.tvk$" _ ${plugin})
  run(COMMAND ${plothost} info ${plugin} ${CMAKE_MATCH_1})
  expect("${output}" "load: ok\n.*companion library: ${PREFIX}/drivers/[^\n]*Res\\.dll\n.*caps loader: ok")
endforeach()

# The examples, each file as it is in the source.
set(examples ${PREFIX}/share/zarvo/examples)
file(GLOB source_examples RELATIVE ${SOURCE}/examples ${SOURCE}/examples/*)
foreach(name IN LISTS source_examples)
  run(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/examples/${name} ${examples}/${name})
endforeach()

set(out ${PREFIX}/out)
# The default plug-in and the module set beside the host program; nothing from the examples.
file(RENAME ${examples} ${examples}-away)
run(COMMAND ${plothost} plot -o ${out}/sample.prn)
file(RENAME ${examples}-away ${examples})
expect("${output}" "output ${out}/sample.prn\npicture ${out}/sample.png")
run(COMMAND ${plothost} decode ${out}/sample.prn)
expect("${output}" "end of page 1: bands [1-9][0-9]* rows [1-9][0-9]*\n.*end of job 1: pages 1\n")
# It prints what the host program of the build prints.
run(COMMAND ${BUILD}/bin/plothost plot -o ${out}/sample-from-build.prn)
run(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/sample.prn ${out}/sample-from-build.prn)

# A generation-11 plug-in, its companion library and DRC file in the language folder "en".
set(plugin ${PREFIX}/drivers/zarvo_qa100_en13_32_11/zarvo_qa100_en13_32_11.tvk)
run(COMMAND ${plothost} plot ${examples}/rgb-roll.conf ${examples}/chart.pages --plugin ${plugin}
  -o ${out}/en11.prn --png)
expect("${output}" "output ${out}/en11.prn\npicture ")
run(COMMAND ${plothost} decode ${out}/en11.prn)
expect("${output}" "end of page 1: bands [1-9][0-9]* rows [1-9][0-9]*\n.*end of job 1: pages [1-9]")

# Without the installed module set the plot fails: the one found is the installed one.
file(RENAME ${PREFIX}/drv ${PREFIX}/drv-away)
run(FAILS COMMAND ${plothost} plot ${examples}/rgb-roll.conf ${examples}/chart.pages --plugin ${plugin}
  -o ${out}/without-modules.prn)
expect("${output}" "Z_KPLX01.DLL has not been installed.")
file(RENAME ${PREFIX}/drv-away ${PREFIX}/drv)

file(REMOVE_RECURSE ${PREFIX})
