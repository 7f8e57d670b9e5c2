# Galleries: one offscreen program per area renders that area's sheets to PNG
# files in each language. `cmake --build <dir> --target gallery` (or
# `make gallery`) runs them all and writes <dir>/gallery/<zh|en|ja>/<sheet>.png.
#
# zelk_add_gallery(NAME <area> SOURCES <files> [LIBS <libraries>])
#   adds the program zelk_gallery_<area> from sources that register their
#   sheets (widgets/gallery/GallerySheet.h) and hangs it on `gallery`.

set(ZELK_GALLERY_LANGUAGES zh en ja)
set(ZELK_GALLERY_DIR ${CMAKE_BINARY_DIR}/gallery)
add_custom_target(gallery)

function(zelk_add_gallery)
    cmake_parse_arguments(G "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT G_NAME OR NOT G_SOURCES)
        message(FATAL_ERROR "zelk_add_gallery needs NAME and SOURCES")
    endif()
    set(program zelk_gallery_${G_NAME})
    add_executable(${program} EXCLUDE_FROM_ALL ${G_SOURCES})
    # A gallery has no forms of its own; with uic on it would claim the forms
    # of a library in the same folder as its own outputs too.
    set_target_properties(${program} PROPERTIES AUTOUIC OFF)
    target_link_libraries(${program} PRIVATE zelk_gallery_support ${G_LIBS})
    if(COMMAND zelk_link_resources)
        zelk_link_resources(${program})
    endif()

    # Its own settings folder: nothing a sheet builds may touch the user's.
    set(config_home ${CMAKE_BINARY_DIR}/gallery-config/${G_NAME})
    set(runs)
    foreach(language IN LISTS ZELK_GALLERY_LANGUAGES)
        list(APPEND runs COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${config_home}
            $<TARGET_FILE:${program}> ${language} ${ZELK_GALLERY_DIR}/${language})
    endforeach()
    add_custom_target(gallery_${G_NAME}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${config_home}
        ${runs}
        DEPENDS ${program}
        COMMENT "Rendering the ${G_NAME} gallery to ${ZELK_GALLERY_DIR}/{${ZELK_GALLERY_LANGUAGES}}"
        VERBATIM)
    add_dependencies(gallery gallery_${G_NAME})
endfunction()
