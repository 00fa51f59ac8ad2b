# tavoreth_add_test(NAME name SOURCES ... LIBS ... [ENV var=value ...])
# One test executable with the project's warnings, registered with CTest.
function(tavoreth_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tavoreth_warnings)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  tavoreth_test_environment(environment ${T_ENV})
  if(environment)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# A Windows build on shared DLLs runs its tests under wine, which needs two
# things of the environment: the DLLs' folders in WINEPATH (each prefix's bin/
# and the MinGW runtime's), and Qt's variables with a WINE in front, as wine
# passes no QT_* variable of its own environment on to the program
# (WINEQT_QPA_PLATFORM becomes QT_QPA_PLATFORM). Qt Test writes to the debugger
# when its output is a pipe, so it is told to use standard error.
if(WIN32 AND CMAKE_CROSSCOMPILING AND TAVORETH_MINGW_SHARED_RUNTIME)
  set(tavoreth_dll_folders)
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND tavoreth_dll_folders ${prefix}/bin)
  endforeach()
  foreach(runtime_dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
      OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_path "${runtime_path}" REALPATH)
    get_filename_component(runtime_folder "${runtime_path}" DIRECTORY)
    list(APPEND tavoreth_dll_folders ${runtime_folder})
  endforeach()
  list(REMOVE_DUPLICATES tavoreth_dll_folders)
  # wine reads WINEPATH as Windows paths; the host's root is drive Z:.
  list(TRANSFORM tavoreth_dll_folders PREPEND "Z:")
  list(TRANSFORM tavoreth_dll_folders REPLACE "/" "\\\\")
  list(JOIN tavoreth_dll_folders "\\;" TAVORETH_WINEPATH)
  set(TAVORETH_TESTS_UNDER_WINE ON)
endif()

# tavoreth_test_environment(OUT var=value ...): the test's environment as the
# program must see it.
function(tavoreth_test_environment out)
  set(environment ${ARGN})
  if(TAVORETH_TESTS_UNDER_WINE)
    list(TRANSFORM environment PREPEND WINE REGEX "^QT_")
    list(APPEND environment "WINEPATH=${TAVORETH_WINEPATH}" WINEQT_FORCE_STDERR_LOGGING=1)
  endif()
  set(${out} "${environment}" PARENT_SCOPE)
endfunction()
