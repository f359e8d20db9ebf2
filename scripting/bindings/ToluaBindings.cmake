# Script binding modules, generated at build time with Debian's tolua++ generator and the hooks of this
# folder: wm_tolua_module(<target> <name> <folder> [<pkg>]) runs the generator on <folder>/<name>.pkg
# (or <folder>/<pkg>.pkg; its $pfile names are relative to <folder>) and compiles tolua_<name>.cpp,
# which defines tolua_<name>_open and tolua_<name>_type_checks_table, into <target>.

function(wm_tolua_module target name dir)
  set(WM_TOLUA_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(pkg ${name})
  if(ARGC GREATER 3)
    set(pkg ${ARGV3})
  endif()
  file(GLOB_RECURSE pkgs CONFIGURE_DEPENDS ${dir}/*.pkg)
  set(output ${CMAKE_BINARY_DIR}/generated/bindings/tolua_${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND}
            -DGENERATOR=${TOLUA_GENERATOR}
            -DPKG=${pkg}.pkg
            -DHOOK=${WM_TOLUA_DIR}/tolua_hooks.lua
            -DNAME=${name}
            -DOUTPUT=${output}
            -P ${WM_TOLUA_DIR}/run_tolua.cmake
    DEPENDS ${pkgs} ${WM_TOLUA_DIR}/tolua_hooks.lua ${WM_TOLUA_DIR}/run_tolua.cmake
    WORKING_DIRECTORY ${dir}
    COMMENT "Generating the ${name} script bindings"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
