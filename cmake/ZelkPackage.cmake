# `make package`: a Debian package of what `cmake --install` puts under /usr.
# Its dependencies come from the shared libraries the program links
# (dpkg-shlibdeps); its scripts reload the udev rules.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelk-dsp)
set(CPACK_PACKAGE_VENDOR QZ)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tune a Zelk car-audio DSP over USB")
set(CPACK_PACKAGE_DESCRIPTION "Zelk DSP is the tuning tool for the Zelk car-audio signal processor.
An installer connects the processor over USB and edits, live, its twelve
outputs (equaliser, crossover, gain, phase, mute, solo, delay), the 18-input
mix of every output, the system settings, the six preset slots and preset
files, the password lock of the tuning data and the firmware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zelk DSP maintainers <dsp@zelk-audio.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zelk-audio.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own catalogues: the file choosers and standard buttons in Chinese and Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qttranslations5-l10n")
# The style sheet's fonts: Microsoft YaHei and Arial are drawn with these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/resources/linux/deb/postinst ${CMAKE_SOURCE_DIR}/resources/linux/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
