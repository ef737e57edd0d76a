# Installation and packages.
#   cmake --install BUILD [--prefix P]   the host program, its man page, the bash completion
#                                         and the documents (POSIX); the Windows files
#                                         (cross build)
#   cpack -G DEB (POSIX build)            a Debian package of the host program
#   cpack -G ZIP (Windows cross build)    startscreen.exe, the module of each bitness,
#                                         register.cmd, unregister.cmd and a README; the
#                                         32-bit module comes from STARTSCREEN_MODULE_32
include(GNUInstallDirs)
set(STARTSCREEN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/startscreen)

set(CPACK_PACKAGE_NAME startscreen)
set(CPACK_PACKAGE_VENDOR "StartScreen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Runs and checks a start of the start screen control on a project folder")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "StartScreen developers <startscreen@localhost>")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(NOT WIN32)
  install(TARGETS startscreen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The man page, made from the program's own help.
  find_program(STARTSCREEN_HELP2MAN help2man)
  if(STARTSCREEN_HELP2MAN)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/startscreen.1
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/man-page.sh $<TARGET_FILE:startscreen> ${STARTSCREEN_HELP2MAN}
              ${CMAKE_BINARY_DIR}/startscreen.1
      DEPENDS startscreen ${CMAKE_SOURCE_DIR}/cmake/man-page.sh
      COMMENT "Making the man page from the program's help")
    add_custom_target(startscreen_man ALL DEPENDS ${CMAKE_BINARY_DIR}/startscreen.1)
    install(FILES ${CMAKE_BINARY_DIR}/startscreen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(WARNING "help2man not found: the installation has no man page (apt-get install help2man)")
  endif()

  install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/startscreen
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/project-files.md
          DESTINATION ${STARTSCREEN_DOC_DIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${STARTSCREEN_DOC_DIR}/examples
          USE_SOURCE_PERMISSIONS)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Runs and checks a start of the start screen control on a project folder
 startscreen hosts the start screen control of the machine visualization in an
 embedded runtime: run a start of a project folder, check it on a scratch copy,
 make a new project and list every file and key a start reads.")
else()
  # The module of this build goes to the folder of its bitness.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(STARTSCREEN_BITNESS_FOLDER x64)
  else()
    set(STARTSCREEN_BITNESS_FOLDER x86)
  endif()
  set(STARTSCREEN_MODULE_32 "" CACHE FILEPATH "The 32-bit StartScreen.ocx for the Windows package")
  install(TARGETS startscreen RUNTIME DESTINATION .)
  install(TARGETS startscreen_component LIBRARY DESTINATION ${STARTSCREEN_BITNESS_FOLDER})
  if(STARTSCREEN_MODULE_32 AND STARTSCREEN_BITNESS_FOLDER STREQUAL x64)
    install(FILES ${STARTSCREEN_MODULE_32} DESTINATION x86)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/register.cmd ${CMAKE_SOURCE_DIR}/packaging/windows/unregister.cmd
                ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/project-files.md DESTINATION doc)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME startscreen-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

include(CPack)
