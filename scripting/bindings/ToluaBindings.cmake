# The engine's script bindings, generated at build time from the .pkg files of this folder with
# Debian's tolua++ generator and compiled into the `scripting` library.

find_program(TOLUA_GENERATOR NAMES tolua++5.1)
if(NOT TOLUA_GENERATOR)
  message(FATAL_ERROR "tolua++5.1 (package libtolua++5.1-dev) is needed to generate the script bindings")
endif()

set(WM_BINDINGS_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE WM_ENGINE_PKGS CONFIGURE_DEPENDS ${WM_BINDINGS_DIR}/*.pkg)
set(WM_ENGINE_BINDINGS_CPP ${CMAKE_BINARY_DIR}/generated/bindings/tolua_engine.cpp)

add_custom_command(
  OUTPUT ${WM_ENGINE_BINDINGS_CPP}
  COMMAND ${CMAKE_COMMAND}
          -DGENERATOR=${TOLUA_GENERATOR}
          -DPKG=engine.pkg
          -DHOOK=${WM_BINDINGS_DIR}/tolua_hooks.lua
          -DNAME=engine
          -DOUTPUT=${WM_ENGINE_BINDINGS_CPP}
          -P ${WM_BINDINGS_DIR}/run_tolua.cmake
  DEPENDS ${WM_ENGINE_PKGS} ${WM_BINDINGS_DIR}/tolua_hooks.lua ${WM_BINDINGS_DIR}/run_tolua.cmake
  WORKING_DIRECTORY ${WM_BINDINGS_DIR}
  COMMENT "Generating the engine script bindings"
  VERBATIM)

target_sources(scripting PRIVATE ${WM_ENGINE_BINDINGS_CPP})
