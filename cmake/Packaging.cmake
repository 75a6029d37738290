# What `cmake --install` puts where, and the Debian package that `ninja package` (CPack) makes of
# it. Only the two programs and what they read are installed: recorder-sim, pocketeye-screens,
# the tests and the benchmarks stay in the build tree.

install(TARGETS pocketeye pocketeye-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/skin/ DESTINATION ${POCKETEYE_SKIN_INSTALL_DIR}
        FILES_MATCHING PATTERN "Mobile_*.JPG")
install(FILES ${PROJECT_SOURCE_DIR}/resources/pocketeye.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icon/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages go out compressed, as Debian keeps them; -n leaves the time out of the file.
find_program(POCKETEYE_GZIP gzip REQUIRED)
set(man_pages)
foreach(page pocketeye.1 pocketeye-cli.1)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(copy ${PROJECT_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${POCKETEYE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND man_pages ${copy}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its version is the project's; its dependencies come from dpkg-shlibdeps,
# which reads the libraries the two programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pocketeye)
set(CPACK_PACKAGE_VENDOR ZAVO)
set(CPACK_PACKAGE_CONTACT "ZAVO Pocketeye maintainers"
    CACHE STRING "The Maintainer field of the Debian package: name <address>")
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
# The client draws its texts in Tahoma when Wine's copy is there, else in the closest font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
