# Installation and packages.
#   cmake --install BUILD [--prefix P]   the host program, its man page, the bash completion
#                                         and the documents (POSIX); the Windows files
#                                         (cross build); the programs stripped
#   cpack -G DEB (POSIX build)            a Debian package of the host program
#   cpack -G ZIP (Windows cross build)    x64\ and x86\ (startscreen.exe and StartScreen.ocx of
#                                         each bitness), register.cmd, unregister.cmd,
#                                         services.reg, a README, the documents and the
#                                         example projects; the 32-bit files come from the
#                                         32-bit cross build named by STARTSCREEN_WIN32_BUILD
include(GNUInstallDirs)
set(STARTSCREEN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/startscreen)

set(CPACK_PACKAGE_NAME startscreen)
set(CPACK_PACKAGE_VENDOR "StartScreen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Runs and checks a start of the start screen control on a project folder")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "StartScreen developers <startscreen@localhost>")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

# The build keeps its debugging information; what is installed does without it, with or
# without --strip.
option(STARTSCREEN_INSTALL_STRIP "Strip the installed programs" ON)
if(STARTSCREEN_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()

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
  # The program and the module of this build go to the folder of its bitness.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(STARTSCREEN_BITNESS_FOLDER x64)
  else()
    set(STARTSCREEN_BITNESS_FOLDER x86)
  endif()
  install(TARGETS startscreen RUNTIME DESTINATION ${STARTSCREEN_BITNESS_FOLDER})
  install(TARGETS startscreen_component LIBRARY DESTINATION ${STARTSCREEN_BITNESS_FOLDER})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/register.cmd ${CMAKE_SOURCE_DIR}/packaging/windows/unregister.cmd
                ${CMAKE_SOURCE_DIR}/packaging/windows/services.reg ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
          DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/project-files.md DESTINATION doc)

  # The example projects, with a program of Windows in place of each companion program's
  # shell-script stand-in, which Windows cannot run.
  add_executable(startscreen_demo_program WIN32 ${CMAKE_SOURCE_DIR}/packaging/windows/DemoProgram.cpp)
  target_link_libraries(startscreen_demo_program PRIVATE startscreen_warnings)
  target_link_options(startscreen_demo_program PRIVATE -static -s)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples PATTERN "*.exe" EXCLUDE)
  file(GLOB_RECURSE STARTSCREEN_DEMO_PROGRAMS RELATIVE ${CMAKE_SOURCE_DIR}/examples CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/examples/*.exe)
  foreach(program IN LISTS STARTSCREEN_DEMO_PROGRAMS)
    get_filename_component(folder ${program} DIRECTORY)
    get_filename_component(name ${program} NAME)
    install(PROGRAMS $<TARGET_FILE:startscreen_demo_program> DESTINATION examples/${folder} RENAME ${name})
  endforeach()

  # The package holds both bitnesses: this build's files and the 32-bit build's.
  set(STARTSCREEN_WIN32_BUILD "" CACHE PATH "The 32-bit cross build whose files the Windows package holds too")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} StartScreen ALL /)
  if(STARTSCREEN_WIN32_BUILD AND STARTSCREEN_BITNESS_FOLDER STREQUAL x64)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${STARTSCREEN_WIN32_BUILD} StartScreen ALL /)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME startscreen-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

include(CPack)
