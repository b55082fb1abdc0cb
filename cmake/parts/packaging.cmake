# Installation and packages: `cmake --install` and CPack give a .deb on Linux
# and a .zip for Windows (from the mingw-w64 cross build). Each holds the
# program, the manual page pelotran.1 (Portuguese) with the English one
# beside it, the README and the example session, its binary instrument
# files written at build time from readable values. The version is the one
# of project() in CMakeLists.txt.

include(GNUInstallDirs)

set(PELOTRAN_DOC_BUILD ${CMAKE_CURRENT_BINARY_DIR}/package-doc)

# The manual pages carry the version.
foreach(page pelotran.1 pelotran.en.1)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/${page} ${PELOTRAN_DOC_BUILD}/${page} @ONLY)
endforeach()

# The example session as a technician gets it: the data file, the text files
# of med/, and the binary files the example tools write (under wine in the
# cross build, which CMake runs as the tools' emulator).
set(PELOTRAN_EXAMPLE_SESSION ${CMAKE_CURRENT_BINARY_DIR}/package-example)
file(GLOB PELOTRAN_EXAMPLE_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/examples/med/*)
set(pelotran_example_commands)
foreach(tool ${PELOTRAN_EXAMPLE_TOOLS})
  list(APPEND pelotran_example_commands COMMAND ${tool} ${PELOTRAN_EXAMPLE_SESSION}/med)
endforeach()
add_custom_command(
  OUTPUT ${PELOTRAN_EXAMPLE_SESSION}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PELOTRAN_EXAMPLE_SESSION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELOTRAN_EXAMPLE_SESSION}/med
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/examples/DADOS.TXT
          ${PELOTRAN_EXAMPLE_SESSION}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PELOTRAN_EXAMPLE_TEXT_FILES} ${PELOTRAN_EXAMPLE_SESSION}/med/
  ${pelotran_example_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${PELOTRAN_EXAMPLE_SESSION}/stamp
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/examples/DADOS.TXT ${PELOTRAN_EXAMPLE_TEXT_FILES}
          ${PELOTRAN_EXAMPLE_TOOLS}
  COMMENT "Writing the example session for the packages"
  VERBATIM)
add_custom_target(pelotran_example_session ALL DEPENDS ${PELOTRAN_EXAMPLE_SESSION}/stamp)
add_dependencies(pelotran_example_session ${PELOTRAN_EXAMPLE_TOOLS})

if(WIN32)
  # Everything side by side in one folder, as the technician unpacks it.
  set(PELOTRAN_INSTALL_BIN .)
  set(PELOTRAN_INSTALL_DOC .)
  set(PELOTRAN_INSTALL_MAN .)
  set(PELOTRAN_INSTALL_MAN_EN .)
  set(PELOTRAN_MAN_EN_NAME pelotran.en.1)
else()
  set(PELOTRAN_INSTALL_BIN ${CMAKE_INSTALL_BINDIR})
  set(PELOTRAN_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/pelotran)
  set(PELOTRAN_INSTALL_MAN ${CMAKE_INSTALL_MANDIR}/man1)
  # `man pelotran` shows the Portuguese page; an English locale the English one.
  set(PELOTRAN_INSTALL_MAN_EN ${CMAKE_INSTALL_MANDIR}/en/man1)
  set(PELOTRAN_MAN_EN_NAME pelotran.1)
endif()

install(TARGETS pelotran RUNTIME DESTINATION ${PELOTRAN_INSTALL_BIN})
install(FILES ${PELOTRAN_DOC_BUILD}/pelotran.1 DESTINATION ${PELOTRAN_INSTALL_MAN})
install(FILES ${PELOTRAN_DOC_BUILD}/pelotran.en.1 DESTINATION ${PELOTRAN_INSTALL_MAN_EN}
        RENAME ${PELOTRAN_MAN_EN_NAME})
install(FILES README.md DESTINATION ${PELOTRAN_INSTALL_DOC})
install(FILES ${PELOTRAN_EXAMPLE_SESSION}/DADOS.TXT DESTINATION ${PELOTRAN_INSTALL_DOC}/exemplo)
install(DIRECTORY ${PELOTRAN_EXAMPLE_SESSION}/med DESTINATION ${PELOTRAN_INSTALL_DOC}/exemplo)

set(CPACK_PACKAGE_NAME pelotran)
set(CPACK_PACKAGE_VENDOR "Laboratorio de Paleomagnetismo")
set(CPACK_PACKAGE_CONTACT "Laboratorio de Paleomagnetismo <paleomag@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "archives the results of a measuring session into the laboratory's data file")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "PELOTRAN finds the measurement files of eight instrument formats (spinner, "
       "cryogenic and DIGICO magnetometers, listings, MINISEP, susceptibility and "
       "anisotropy series), locates each sample's line in the laboratory's cumulative "
       "data file, fills in the instrument and summary values and inserts one line "
       "per result under it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  find_program(PELOTRAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(PELOTRAN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS man-db)
endif()
include(CPack)
