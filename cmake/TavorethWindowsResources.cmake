# tavoreth_windows_resources(TARGET target ASSEMBLY name DESCRIPTION text [ICON file.ico])
# A Windows program's version resource and manifest (and its icon), from the
# templates in cmake/windows/, as Explorer and Windows read them.
if(WIN32)
  enable_language(RC)
endif()
function(tavoreth_windows_resources)
  cmake_parse_arguments(R "" "TARGET;ASSEMBLY;DESCRIPTION;ICON" "" ${ARGN})
  set(RESOURCE_NAME ${R_TARGET})
  set(RESOURCE_ASSEMBLY ${R_ASSEMBLY})
  set(RESOURCE_DESCRIPTION ${R_DESCRIPTION})
  set(RESOURCE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.manifest)
  set(RESOURCE_ICON)
  if(R_ICON)
    set(RESOURCE_ICON "IDI_ICON1 ICON \"${R_ICON}\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${RESOURCE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc @ONLY)
  target_sources(${R_TARGET} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${R_ICON} ${RESOURCE_MANIFEST})
endfunction()
