# make package: the program folder as an installable package — a Debian
# package on Linux, an NSIS installer for Windows. Both keep the folder
# whole (liblouis's tables, data and catalogues beside the executables) and
# add the kelvaro-installed marker, which sends documents and dictionaries
# to the user's own data folder (~/.local/share/Kelvaro,
# %LOCALAPPDATA%\Kelvaro), where updates and uninstalls never touch them.
if(WIN32)
    set(_dest .)
else()
    set(_dest /opt/kelvaro)
endif()
set(_programs kelvaro-convert kelvaro-worker)
if(KELVARO_GUI)
    list(APPEND _programs kelvaro)
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION ${_dest})
install(DIRECTORY ${KELVARO_PROGRAM_DIR}/data ${KELVARO_PROGRAM_DIR}/louis DESTINATION ${_dest})
if(KELVARO_GUI)
    install(DIRECTORY ${KELVARO_PROGRAM_DIR}/locales ${KELVARO_PROGRAM_DIR}/help DESTINATION ${_dest})
endif()
if(WIN32)
    # Linux has Debian's poppler-data.
    install(DIRECTORY ${KELVARO_PROGRAM_DIR}/poppler DESTINATION ${_dest})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro-installed DESTINATION ${_dest})

set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VENDOR Kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvaro developers <kelvaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text to fixed-width braille for embossing (Chinese, English, Zhuyin)")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR NSIS)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Kelvaro)
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kelvaro)
    set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/license.txt)
    # Per user: no administrator, the program under the user's own
    # Programs folder, the Start menu entry and the uninstaller.
    # CPack's template turns to all users' folders for an administrator
    # account; the program folder is named from the profile so that it is
    # the user's own either way, and the shortcuts are made in the user's
    # Start menu.
    set(CPACK_NSIS_INSTALL_ROOT "$PROFILE\\\\AppData\\\\Local\\\\Programs")
    set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetShellVarContext current")
    # .kvz opens in Kelvaro, for this user only (HKCU, as the installer is
    # per user); the uninstaller removes the class, and .kvz's entry while it
    # still names it. Backslashes and quotes pass two parsers on their way
    # into the script (this file and CPackConfig.cmake).
    set(_classes "Software\\\\Classes")
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr HKCU '${_classes}\\\\.kvz' '' 'Kelvaro.Document'
  WriteRegStr HKCU '${_classes}\\\\Kelvaro.Document' '' 'Kelvaro document'
  WriteRegStr HKCU '${_classes}\\\\Kelvaro.Document\\\\DefaultIcon' '' '$INSTDIR\\\\kelvaro.exe,0'
  WriteRegStr HKCU '${_classes}\\\\Kelvaro.Document\\\\shell\\\\open\\\\command' '' '\\\"$INSTDIR\\\\kelvaro.exe\\\" \\\"%1\\\"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetShellVarContext current
  DeleteRegKey HKCU '${_classes}\\\\Kelvaro.Document'
  ReadRegStr $0 HKCU '${_classes}\\\\.kvz' ''
  StrCmp $0 'Kelvaro.Document' 0 +2
  DeleteRegKey HKCU '${_classes}\\\\.kvz'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
    # A 64-bit installer for the 64-bit program.
    set(CPACK_NSIS_DEFINES "RequestExecutionLevel user\n  Target amd64-unicode")
    set(CPACK_NSIS_DISPLAY_NAME Kelvaro)
    set(CPACK_NSIS_PACKAGE_NAME Kelvaro)
    set(CPACK_PACKAGE_EXECUTABLES kelvaro Kelvaro)
    # The executables sit at the top of the program folder, not in bin.
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN kelvaro.exe)
    set(CPACK_NSIS_INSTALLED_ICON_NAME kelvaro.exe)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
else()
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro.desktop DESTINATION share/applications)
    # The .kvz type the desktop entry's MimeType= names (Debian's triggers
    # rebuild the MIME and desktop databases).
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro-mime.xml DESTINATION share/mime/packages RENAME kelvaro.xml)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvaro.svg DESTINATION share/icons/hicolor/scalable/apps)
    install(FILES ${_louis_runtime} DESTINATION ${_dest})
    foreach(_program kelvaro kelvaro-convert)
        install(CODE "file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin)
            file(CREATE_LINK ${_dest}/${_program} \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${_program} SYMBOLIC)")
    endforeach()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION text)
    # The window's texts are Traditional Chinese: without a CJK font a new
    # system draws every label as a box.
    # poppler-data: the text of PDFs that name a standard Chinese font by its
    # character collection, as older PDFs do.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-arphic-uming, poppler-data")
    # Dependencies from the executables' libraries; liblouis is the package's own.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KELVARO_PROGRAM_DIR})
endif()
include(CPack)
