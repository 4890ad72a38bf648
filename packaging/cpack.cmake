# SPDX-License-Identifier: MIT
# The Debian package of what `cmake --install` puts in place: cpack -G DEB in a release build.
set(CPACK_PACKAGE_NAME sabilot)
set(CPACK_PACKAGE_VENDOR "Sabilot developers")
set(CPACK_PACKAGE_CONTACT "Sabilot developers <dev@sabilot.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-handed climbing card game")
set(CPACK_PACKAGE_DESCRIPTION "\
Sabilot is a climbing card game for four seats with one 52-card deck. Each seat must beat
the play on the table with as many cards, or pass. The first seat to empty its hand wins
the deal and scores the cards left in the other hands.
Play alone against three computer players, or with four people on a local network who
share one folder, with no server. A score board keeps the points of every seat.
The package also holds sabilot-sim, the rules engine on the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the programs link; the fonts the table asks for are optional.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Named as well, in case the package is made where shlibdeps cannot look.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comic-neue, fonts-dejavu-core")
# Speak Moves speaks through an engine the speech library loads, not one it links.
if(SABILOT_SPEECH AND Qt6TextToSpeech_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", qt6-speech-flite-plugin")
endif()
# The sounds reach the speakers only through a PulseAudio server, or PipeWire's in its place.
if(SABILOT_SOUNDS AND Qt6Multimedia_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", pipewire-pulse | pulseaudio")
endif()

include(CPack)
