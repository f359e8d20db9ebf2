# The binding generator step (run_tolua.cmake) on small packages: a good one is generated with the
# project's conversions, a broken one and one with an undeclared type name fail and leave no output.
# cmake -DGENERATOR=... -DSCRIPT=.../run_tolua.cmake -DHOOK=... -DPKG_DIR=... -DWORK_DIR=... -P generator_checks.cmake

function(generate name out_var rc_var log_var)
  set(output ${WORK_DIR}/${name}.cpp)
  file(WRITE ${output} "stale output of an earlier run")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DGENERATOR=${GENERATOR} -DPKG=${name}.pkg -DHOOK=${HOOK} -DNAME=${name}
            -DOUTPUT=${output} -P ${SCRIPT}
    WORKING_DIRECTORY ${PKG_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_var} ${output} PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${log_var} "${out}${err}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})

generate(good output rc log)
if(NOT rc EQUAL 0 OR NOT EXISTS ${output})
  message(FATAL_ERROR "a good package failed:\n${log}")
endif()
file(READ ${output} text)
foreach(expected
    "!toluafix_isnumberArg(tolua_S,2,0,&tolua_err,&toluafix_n2)"
    "toluafix_numberArg<unsigned int>(toluafix_n2,tolua_S,2,0)"
    "if (!(index < self->count())) toluafix_indexError(tolua_S,3,\"set\");"
    "handler = toluafix_refFunction(tolua_S,2,0);"
    "toluafix_checkNoZeroByte(tolua_S,2,\"rename\");"
    "!toluafix_checkFunction(tolua_S,2,\"LUA_FUNCTION\",0,&tolua_err)"
    "toluafix_push_owned(tolua_S,tolua_ret,\"Counter\");"
    "tolua_good_type_checks_table")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the generated code lacks: ${expected}")
  endif()
endforeach()
foreach(unexpected "(int)  tolua_tonumber" "tolua_usertype(tolua_S,\"LUA_FUNCTION\")" "#else\n tolua_cclass")
  string(FIND "${text}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the generated code still has: ${unexpected}")
  endif()
endforeach()
if(NOT log MATCHES "tolua good: 1 types, 1 classes, 7 functions, 0 variables, 0 arrays, 0 constants")
  message(FATAL_ERROR "no registered counts reported:\n${log}")
endif()

foreach(bad broken unknown_type)
  generate(${bad} output rc log)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the package ${bad} was accepted:\n${log}")
  endif()
  if(EXISTS ${output})
    message(FATAL_ERROR "the package ${bad} left an output behind")
  endif()
endforeach()
if(NOT log MATCHES "unknown type names .*Unknwon")
  message(FATAL_ERROR "the undeclared type is not named:\n${log}")
endif()
