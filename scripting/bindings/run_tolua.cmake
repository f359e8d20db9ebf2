# Runs the binding generator for one module: cmake -DGENERATOR=... -DPKG=... -DHOOK=... -DNAME=...
# -DOUTPUT=... -P run_tolua.cmake (in the folder of the .pkg files, which $pfile names are relative to).
#
# The generator exits 0 after a parse error and then writes nothing, so the old output is deleted
# first and a missing output fails the step; its error and warning texts fail it too.

foreach(var GENERATOR PKG HOOK NAME OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_tolua.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE ${OUTPUT})
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})

execute_process(
  COMMAND ${GENERATOR} -n ${NAME} -L ${HOOK} -o ${OUTPUT} ${PKG}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

string(STRIP "${out}" out)
string(STRIP "${err}" err)
if(NOT rc EQUAL 0 OR err MATCHES "\\*\\* tolua" OR out MATCHES "\\*\\* tolua")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "tolua++ failed on ${PKG}:\n${out}\n${err}")
endif()
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "tolua++ wrote no output for ${PKG} (a parse error?):\n${out}\n${err}")
endif()
# The hook prints the registered counts.
message(STATUS "${out}")
