# Installation and packages: `cmake --install` and CPack give a .deb on Linux
# and a .zip for Windows (from the mingw-w64 cross build). The version is the
# one of project() in CMakeLists.txt; the maintainer is PELOTRAN_MAINTAINER.
#
# The .deb follows Debian's layout, which lintian checks: the English manual
# page is the default one (man1), the Portuguese one a translation under
# pt_BR/ (man-db shows it in a pt_BR locale, and with `man -L pt_BR`), both
# gzipped; a machine-readable copyright file and a Debian changelog in
# /usr/share/doc/pelotran. The .zip is for Windows PCs, which show neither
# troff nor Markdown: the manual pages rendered to text, the documents with
# CR LF line ends, and LEIAME.TXT.
#
# The format references doc/formatos.md and doc/formats.md ship when they
# are there.

include(GNUInstallDirs)
if(WIN32)
  set(PELOTRAN_INSTALL_BIN .)
  set(PELOTRAN_INSTALL_DOC .)
else()
  set(PELOTRAN_INSTALL_BIN ${CMAKE_INSTALL_BINDIR})
  set(PELOTRAN_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/pelotran)
endif()

set(PELOTRAN_DOC_BUILD ${CMAKE_CURRENT_BINARY_DIR}/package-doc)

set(PELOTRAN_MAINTAINER "Laboratorio de Paleomagnetismo <pelotran@paleomagnetismo.example.org>"
    CACHE STRING "The packages' maintainer, as \"Name <address>\" (the .deb's Maintainer field, its changelog and copyright)")

# The manual pages carry the version in their footer.
foreach(page pelotran.1 pelotran.en.1)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/${page} ${PELOTRAN_DOC_BUILD}/${page} @ONLY)
endforeach()

set(PELOTRAN_FORMAT_REFERENCES)
foreach(reference formatos.md formats.md)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/doc/${reference})
    list(APPEND PELOTRAN_FORMAT_REFERENCES ${CMAKE_CURRENT_SOURCE_DIR}/doc/${reference})
  endif()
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

install(TARGETS pelotran RUNTIME DESTINATION ${PELOTRAN_INSTALL_BIN})
install(FILES ${PELOTRAN_EXAMPLE_SESSION}/DADOS.TXT DESTINATION ${PELOTRAN_INSTALL_DOC}/exemplo)
install(DIRECTORY ${PELOTRAN_EXAMPLE_SESSION}/med DESTINATION ${PELOTRAN_INSTALL_DOC}/exemplo)

if(WIN32)
  # Everything side by side in one folder, as the technician unpacks it:
  # pelotran.exe, LEIAME.TXT, the manual as MANUAL.TXT (Portuguese) and
  # MANUAL-EN.TXT (English), the format references as FORMATOS.TXT and
  # FORMATS.TXT, and exemplo/. The text files are made on the build machine,
  # the manual pages rendered by groff.
  find_program(PELOTRAN_GROFF groff)
  if(NOT PELOTRAN_GROFF)
    message(FATAL_ERROR "The Windows package needs groff to render the manual pages "
                        "(apt-get install groff-base)")
  endif()
  set(PELOTRAN_WINDOWS_TEXT ${CMAKE_CURRENT_BINARY_DIR}/package-windows)
  # LEIAME.TXT names the format references the package holds.
  set(PELOTRAN_LEIAME_FORMATS "")
  set(PELOTRAN_LEIAME_FORMATS_MORE "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/doc/formatos.md)
    string(CONCAT PELOTRAN_LEIAME_FORMATS
           "  FORMATOS.TXT    os formatos dos arquivos de medida e do arquivo de dados\n")
    string(CONCAT PELOTRAN_LEIAME_FORMATS_MORE
           "FORMATOS.TXT: o que o programa le de cada formato e o que escreve no\n"
           "arquivo de dados, com exemplos.\n")
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/doc/formats.md)
    string(APPEND PELOTRAN_LEIAME_FORMATS "  FORMATS.TXT     os formatos, em ingles\n")
    string(APPEND PELOTRAN_LEIAME_FORMATS_MORE "FORMATS.TXT: o mesmo, em ingles.\n")
  endif()
  # (configure_file's NEWLINE_STYLE would leave the line ends of the
  # substituted text as LF; text-file.cmake sets them all.)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/LEIAME.TXT.in
                 ${PELOTRAN_WINDOWS_TEXT}/LEIAME.LF @ONLY)
  set(pelotran_text_script ${CMAKE_CURRENT_SOURCE_DIR}/packaging/text-file.cmake)
  add_custom_command(
    OUTPUT ${PELOTRAN_WINDOWS_TEXT}/LEIAME.TXT
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PELOTRAN_WINDOWS_TEXT}/LEIAME.LF
            -DOUTPUT=${PELOTRAN_WINDOWS_TEXT}/LEIAME.TXT -P ${pelotran_text_script}
    DEPENDS ${PELOTRAN_WINDOWS_TEXT}/LEIAME.LF ${pelotran_text_script}
    COMMENT "Writing LEIAME.TXT with CR LF line ends"
    VERBATIM)
  set(pelotran_windows_texts ${PELOTRAN_WINDOWS_TEXT}/LEIAME.TXT)
  foreach(pair "pelotran.1=MANUAL.TXT" "pelotran.en.1=MANUAL-EN.TXT")
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 page)
    list(GET pair 1 text)
    add_custom_command(
      OUTPUT ${PELOTRAN_WINDOWS_TEXT}/${text}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${PELOTRAN_DOC_BUILD}/${page}
              -DOUTPUT=${PELOTRAN_WINDOWS_TEXT}/${text} -DGROFF=${PELOTRAN_GROFF}
              -P ${pelotran_text_script}
      DEPENDS ${PELOTRAN_DOC_BUILD}/${page} ${pelotran_text_script}
      COMMENT "Rendering ${page} to ${text}"
      VERBATIM)
    list(APPEND pelotran_windows_texts ${PELOTRAN_WINDOWS_TEXT}/${text})
  endforeach()
  foreach(reference ${PELOTRAN_FORMAT_REFERENCES})
    get_filename_component(name ${reference} NAME_WE)
    string(TOUPPER ${name}.TXT text)
    add_custom_command(
      OUTPUT ${PELOTRAN_WINDOWS_TEXT}/${text}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${reference} -DOUTPUT=${PELOTRAN_WINDOWS_TEXT}/${text}
              -P ${pelotran_text_script}
      DEPENDS ${reference} ${pelotran_text_script}
      COMMENT "Writing ${text} with CR LF line ends"
      VERBATIM)
    list(APPEND pelotran_windows_texts ${PELOTRAN_WINDOWS_TEXT}/${text})
  endforeach()
  add_custom_target(pelotran_windows_texts ALL DEPENDS ${pelotran_windows_texts})
  install(FILES ${pelotran_windows_texts} DESTINATION .)
else()
  # The Debian changelog's first entry must be this version: a new version
  # in project() needs its entry there.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in pelotran_changelog_top
       LIMIT_COUNT 1)
  if(NOT pelotran_changelog_top MATCHES "^pelotran \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog.in starts with \"${pelotran_changelog_top}\", "
                        "not with an entry for version ${PROJECT_VERSION}")
  endif()
  find_program(PELOTRAN_GZIP gzip REQUIRED)
  set(PELOTRAN_DEBIAN_DOC ${CMAKE_CURRENT_BINARY_DIR}/package-debian)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright.in
                 ${PELOTRAN_DEBIAN_DOC}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in
                 ${PELOTRAN_DEBIAN_DOC}/changelog @ONLY)
  # gzip -n -9: the packages' files do not depend on when or where they
  # were built (no name and no time stamp in the header).
  set(pelotran_gzipped)
  foreach(pair "${PELOTRAN_DOC_BUILD}/pelotran.en.1=man-en/pelotran.1.gz"
               "${PELOTRAN_DOC_BUILD}/pelotran.1=man-pt_BR/pelotran.1.gz"
               "${PELOTRAN_DEBIAN_DOC}/changelog=changelog.gz")
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 input)
    list(GET pair 1 output)
    get_filename_component(output_dir ${PELOTRAN_DEBIAN_DOC}/${output} DIRECTORY)
    add_custom_command(
      OUTPUT ${PELOTRAN_DEBIAN_DOC}/${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND sh -c "\"$1\" -n -9 -c \"$2\" >\"$3\"" gzip ${PELOTRAN_GZIP} ${input}
              ${PELOTRAN_DEBIAN_DOC}/${output}
      DEPENDS ${input}
      COMMENT "Compressing ${output}"
      VERBATIM)
    list(APPEND pelotran_gzipped ${PELOTRAN_DEBIAN_DOC}/${output})
  endforeach()
  add_custom_target(pelotran_debian_files ALL DEPENDS ${pelotran_gzipped})

  # The Portuguese page is Brazilian Portuguese, so it goes under pt_BR
  # only: man-db finds it there in every pt_BR locale; a copy under pt
  # would only serve Portugal's locales, which the laboratory does not use.
  install(FILES ${PELOTRAN_DEBIAN_DOC}/man-en/pelotran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PELOTRAN_DEBIAN_DOC}/man-pt_BR/pelotran.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/pt_BR/man1)
  install(FILES ${PELOTRAN_DEBIAN_DOC}/copyright ${PELOTRAN_DEBIAN_DOC}/changelog.gz README.md
                ${PELOTRAN_FORMAT_REFERENCES}
          DESTINATION ${PELOTRAN_INSTALL_DOC})
endif()

set(CPACK_PACKAGE_NAME pelotran)
set(CPACK_PACKAGE_VENDOR "Laboratorio de Paleomagnetismo")
set(CPACK_PACKAGE_CONTACT "${PELOTRAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "archives a measuring session's results into the laboratory's data file")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "PELOTRAN finds the measurement files of eight instrument formats\n"
       "(spinner, cryogenic and DIGICO magnetometers, listings, MINISEP,\n"
       "susceptibility and anisotropy series), locates each sample's line in\n"
       "the laboratory's cumulative data file, fills in the instrument and\n"
       "summary values and inserts one line per result under it.")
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
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  find_program(PELOTRAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(PELOTRAN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS man-db)
endif()
include(CPack)
