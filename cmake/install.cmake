# `make install`: the program, its plugins, the manual pages and the README
# under CMAKE_INSTALL_PREFIX (`cmake --install --prefix`, PREFIX in the
# Makefile), below DESTDIR when that is set.  Every installed file is listed
# in install_manifest.txt, which the uninstall target reads.
include(GNUInstallDirs)
set(WRENLET_INSTALL_PLUGINDIR "lib/wrenlet" CACHE STRING "Folder of the installed plugins, under the prefix")

# The installed program finds its plugins from where it is itself, so the
# whole tree can sit under any prefix or DESTDIR.
file(RELATIVE_PATH plugins_from_program "/${CMAKE_INSTALL_BINDIR}" "/${WRENLET_INSTALL_PLUGINDIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/plugins.cpp APPEND
             PROPERTY COMPILE_DEFINITIONS WRENLET_INSTALLED_PLUGINS="${plugins_from_program}")

install(TARGETS wrenlet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS wrenlet-cups wrenlet-pdf wrenlet-sound wrenlet-carddav wrenlet-icu LIBRARY
        DESTINATION ${WRENLET_INSTALL_PLUGINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/wrenlet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/man/wrenlet.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/wrenlet)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files of the last install")
