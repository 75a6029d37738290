# What `cmake --install` puts where, and the Debian package that `ninja package` (CPack) makes of
# it. Only the two programs and what they read are installed: recorder-sim, pocketeye-screens,
# the tests and the benchmarks stay in the build tree.

install(TARGETS pocketeye pocketeye-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/skin/ DESTINATION ${POCKETEYE_SKIN_INSTALL_DIR}
        FILES_MATCHING PATTERN "Mobile_*.JPG")
# The desktop entry and the metainfo as the translations made them (cmake/Translations.cmake).
install(FILES ${POCKETEYE_DESKTOP_ENTRY}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icon/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${POCKETEYE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${POCKETEYE_CATALOGUES}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})

# Manual pages and the changelog go out compressed, as Debian keeps them; -n leaves the time out
# of the file.
find_program(POCKETEYE_GZIP gzip REQUIRED)
# pocketeye_compressed(SOURCE NAME OUT_VAR): builds NAME.gz from SOURCE, named in OUT_VAR.
function(pocketeye_compressed source name out_var)
  set(copy ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${POCKETEYE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out_var} ${copy}.gz PARENT_SCOPE)
endfunction()

set(man_pages)
foreach(page pocketeye.1 pocketeye-cli.1)
  pocketeye_compressed(${PROJECT_SOURCE_DIR}/docs/man/${page} ${page} compressed)
  list(APPEND man_pages ${compressed})
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog names the version it describes first: a new version needs its entry.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^pocketeye \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${changelog_head}\", not with the entry "
                      "of version ${PROJECT_VERSION}")
endif()
pocketeye_compressed(${changelog} changelog changelog_gz)
add_custom_target(compressed_documents ALL DEPENDS ${man_pages} ${changelog_gz})

# The licence, as LICENSE states it, in Debian's machine-readable copyright format: the copyright
# line, then the text with every line indented and empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(POCKETEYE_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" licence_text "${licence}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
set(POCKETEYE_LICENCE_TEXT " ${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Shell completion: bash-completion reads a command's file from share/bash-completion/completions
# under /usr and /usr/local alike; Debian's zsh reads a package's functions from
# vendor-completions and those of an installation elsewhere from site-functions.
set(completion ${PROJECT_SOURCE_DIR}/resources/completion)
install(FILES ${completion}/bash/pocketeye ${completion}/bash/pocketeye-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?$\")
    set(zsh_functions zsh/vendor-completions)
  else()
    set(zsh_functions zsh/site-functions)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/\${zsh_functions}\"
       TYPE FILE FILES \"${completion}/zsh/_pocketeye\" \"${completion}/zsh/_pocketeye-cli\")
")

# The Debian package. Its version is the project's; its dependencies come from dpkg-shlibdeps,
# which reads the libraries the two programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pocketeye)
set(CPACK_PACKAGE_VENDOR ZAVO)
# A packager names themselves here when configuring; the package's changelog names the project.
set(CPACK_PACKAGE_CONTACT "ZAVO Pocketeye maintainers <pocketeye@zavo.example>"
    CACHE STRING "The Maintainer field of the Debian package: name <address>")
if(NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(WARNING "CPACK_PACKAGE_CONTACT is \"${CPACK_PACKAGE_CONTACT}\"; the Maintainer field of "
                  "a Debian package is \"Name <address>\"")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live-view client for ZAVO network video recorders")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Logs in to a ZAVO recorder, lists its cameras and plays them live, steers\n"
    "PTZ cameras, plays their audio, saves snapshots and switches the recorder's\n"
    "inputs and outputs. pocketeye is the graphical client. pocketeye-cli asks\n"
    "the same of a recorder from scripts and prints JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# serve loads GStreamer's appsrc and RTP payloaders as plugins, which no library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# The client draws its texts in Tahoma when Wine's copy is there, else in the closest font;
# characters Tahoma lacks (Chinese, Japanese, Korean, Greek, ...) come from the Noto fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-noto-core, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
