# make package: a Debian package of the program folder, installed under
# /opt/kelvaro with kelvaro and kelvaro-convert on the PATH, a desktop
# entry and an icon. The folder stays whole (liblouis and its tables beside
# the executables); its kelvaro-installed marker sends user data to
# ~/.local/share/Kelvaro.
set(_dest /opt/kelvaro)
install(TARGETS kelvaro kelvaro-convert kelvaro-worker RUNTIME DESTINATION ${_dest})
install(DIRECTORY ${KELVARO_PROGRAM_DIR}/ DESTINATION ${_dest}
    FILES_MATCHING PATTERN "liblouis.so*"
    PATTERN "data" EXCLUDE PATTERN "locales" EXCLUDE PATTERN "louis" EXCLUDE
    PATTERN "workspace" EXCLUDE PATTERN "dictionary" EXCLUDE)
install(DIRECTORY ${KELVARO_PROGRAM_DIR}/data ${KELVARO_PROGRAM_DIR}/locales ${KELVARO_PROGRAM_DIR}/louis
    DESTINATION ${_dest})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro-installed DESTINATION ${_dest})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(_program kelvaro kelvaro-convert)
    install(CODE "file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin)
        file(CREATE_LINK ${_dest}/${_program} \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${_program} SYMBOLIC)")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvaro developers <kelvaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text to fixed-width braille for embossing (Chinese, English, Zhuyin)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_STRIP_FILES ON)
# Dependencies from the executables' libraries; liblouis is the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KELVARO_PROGRAM_DIR})
include(CPack)
