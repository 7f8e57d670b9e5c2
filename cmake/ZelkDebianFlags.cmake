# The compiler and linker flags Debian builds its packages with (dpkg-buildflags):
# stack protector, fortified libc calls, format checks, read-only relocations
# bound at start-up. `make package` turns this on in its own build tree, so the
# program in the package is built the way Debian builds its own, while the
# everyday tree keeps its flags (and its ccache hits).
option(ZELK_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags, all hardening on" OFF)
if(NOT ZELK_DEBIAN_BUILDFLAGS)
    # The other trees link with lld where it is there: it links a test (the
    # static libraries with their debug information) in a third of the time
    # ld takes. The package keeps the system's linker, as Debian's own do.
    find_program(ZELK_LLD ld.lld)
    if(ZELK_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
    return()
endif()

find_program(ZELK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(zelk_dpkg_buildflag name out)
    # Run in the source folder: the flags map its path to "." in the debug information.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ZELK_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE value
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

zelk_dpkg_buildflag(CPPFLAGS deb_cppflags)
zelk_dpkg_buildflag(CXXFLAGS deb_cxxflags)
zelk_dpkg_buildflag(LDFLAGS deb_ldflags)
# Added to what the build type gives, for every target of this tree.
string(APPEND CMAKE_CXX_FLAGS " ${deb_cppflags} ${deb_cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${deb_ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${deb_ldflags}")
message(STATUS "Debian build flags: ${deb_cppflags} ${deb_cxxflags}; linker: ${deb_ldflags}")
