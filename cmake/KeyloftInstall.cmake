# What `cmake --install` puts where (the GNU layout under the prefix, /usr/local by
# default), and how `cpack -G DEB` describes the same files as a Debian package.
include(GNUInstallDirs)

set(KEYLOFT_APP_ID org.keyloft.Keyloft)

# Qt's project setup gives targets an install run path of $ORIGIN/../lib, for Qt
# libraries shipped beside the program. Ours come from the system: no run path, as
# Debian's policy wants.
set_target_properties(keyloft keyloft-export PROPERTIES INSTALL_RPATH "")
install(TARGETS keyloft keyloft-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${KEYLOFT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${KEYLOFT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licences ask for their notices in every copy; Debian keeps them as the copyright
# file: Keyloft's, then that of the word list compiled into the program.
set(keyloft_licences ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/common-words/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keyloft_licences})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE keyloft_licence)
file(READ ${PROJECT_SOURCE_DIR}/data/common-words/LICENSE keyloft_words_licence)
file(WRITE ${PROJECT_BINARY_DIR}/copyright
     "${keyloft_licence}\n---\n\n${keyloft_words_licence}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/keyloft)
# Desktops look the icon up in the theme by the desktop entry's Icon= name, which is
# the application id.
install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/keyloft.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KEYLOFT_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/keyloft-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME ${KEYLOFT_APP_ID}.png)

# The Debian package: cpack -G DEB in the build folder (or the `package` target)
# writes keyloft_<version>_<arch>.deb.
set(KEYLOFT_PACKAGE_MAINTAINER "The Keyloft developers <keyloft@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyloft)
set(CPACK_PACKAGE_VENDOR "The Keyloft developers")
set(CPACK_PACKAGE_CONTACT "${KEYLOFT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse code reception trainer")
set(CPACK_PACKAGE_DESCRIPTION
    "Keyloft sounds random five-character groups of letters, digits or a mix of both,
or the text of its window, as Morse code, and writes or highlights each character
as it sounds, so that you can check what you copied. Speed, pitch and character
spacing can be changed while it sends.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEYLOFT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Loaded as plugins, so no linker dependency shows them: the X11 (xcb) platform and
# the SVG icon engine that draws the program icon. Liberation Sans and Liberation Mono
# draw the window design's faces with their metrics (Arial's, Courier New's).
set(keyloft_runtime_packages "qt6-qpa-plugins, libqt6svg6, fonts-liberation2")
find_program(KEYLOFT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KEYLOFT_DPKG_SHLIBDEPS)
    # The libraries the executable links, with their versions (libqt6widgets6,
    # libpulse0, ...).
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${keyloft_runtime_packages}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6charts6, libpulse0, libsndfile1, ${keyloft_runtime_packages}")
endif()
# Sound goes through a PulseAudio server, or PipeWire's Pulse service. The voice is
# flite's, loaded when first asked to speak: without it everything else works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, libflite1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
