# What `cmake --install` puts in place, under the GNU directories: the user command, cadhost and
# dxfinfo in bin; the module, its settings helper and the platform libraries in the module
# folder; man pages, the desktop entry with its icon, and the example drawing.

# The programs find the platform libraries in the module folder, the libraries and the module
# find each other beside themselves.
file(RELATIVE_PATH ostrel_bin_to_modules ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${OSTREL_INSTALL_MODULEDIR})
set_target_properties(cadhost dxfinfo PROPERTIES INSTALL_RPATH "$ORIGIN/${ostrel_bin_to_modules}")
set_target_properties(cad mfc acui ostrel ostrel_settings PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS cadhost dxfinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/ostrel DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS cad mfc acui ostrel ostrel_settings
        LIBRARY DESTINATION ${OSTREL_INSTALL_MODULEDIR}
        RUNTIME DESTINATION ${OSTREL_INSTALL_MODULEDIR})

# Man pages, compressed as Debian keeps them (no time stamp, so the package is reproducible).
set(ostrel_man_pages ostrel.1 cadhost.1 dxfinfo.1)
set(ostrel_man_built)
foreach(page ${ostrel_man_pages})
    set(source ${PROJECT_SOURCE_DIR}/packaging/man/${page})
    set(built ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${built}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND gzip -9nc ${source} > ${built}
        DEPENDS ${source}
        COMMENT "Compressing the man page ${page}"
        VERBATIM)
    list(APPEND ostrel_man_built ${built})
endforeach()
add_custom_target(ostrel_man_pages ALL DEPENDS ${ostrel_man_built})
install(FILES ${ostrel_man_built} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES packaging/ostrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32)
    install(FILES module/resources/icons/program_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ostrel.png)
endforeach()
install(FILES examples/survey.dxf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian's copyright file, in its machine-readable format, made from LICENSE (the MIT licence
# is called Expat there): the holder from its copyright line, then the terms, indented, with a
# blank line as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE ostrel_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n" ostrel_copyright_line "${ostrel_license}")
set(ostrel_holder "${CMAKE_MATCH_1}")
string(FIND "${ostrel_license}" "${ostrel_copyright_line}" ostrel_terms_start)
string(LENGTH "${ostrel_copyright_line}" ostrel_copyright_length)
math(EXPR ostrel_terms_start "${ostrel_terms_start} + ${ostrel_copyright_length}")
string(SUBSTRING "${ostrel_license}" ${ostrel_terms_start} -1 ostrel_terms)
string(STRIP "${ostrel_terms}" ostrel_terms)
string(REPLACE "\n\n" "\n.\n" ostrel_terms "${ostrel_terms}")
string(REPLACE "\n" "\n " ostrel_terms "${ostrel_terms}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ostrel\n"
     "\n"
     "Files: *\n"
     "Copyright: ${ostrel_holder}\n"
     "License: Expat\n"
     " ${ostrel_terms}\n")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cpack` in the build folder makes the Debian package of the same tree, installed under /usr;
# its library dependencies come from dpkg-shlibdeps, the platform libraries are its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VENDOR "ostrel project")
set(CPACK_PACKAGE_CONTACT "ostrel project <ostrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "survey point export for DXF drawings")
set(CPACK_PACKAGE_DESCRIPTION "Exports the surveyed points of a DXF drawing (a point object \
with its number and height texts) into a delimited text file, from the command line or from a \
CAD window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${OSTREL_INSTALL_MODULEDIR})
# The host's dialogs in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
