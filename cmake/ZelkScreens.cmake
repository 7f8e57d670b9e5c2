# Screens: the real main dialog on the simulated device under a virtual
# display, shot in every registered scene and each language.
# `cmake --build <dir> --target screens` (or `make screens`) writes
# <dir>/screens/<zh|en|ja>/<scene>.png; see src/app/screens/ScreenScene.h.
#
# zelk_add_screen_scenes(<files> [LIBS <libraries>])
#   compiles scene files (relative to the calling folder) into the tool.

set(ZELK_SCREENS_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/app/screens)
set(ZELK_SCREENS_DIR ${CMAKE_BINARY_DIR}/screens)

add_executable(zelk_screens
    ${ZELK_SCREENS_SOURCE_DIR}/ScreensMain.cpp
    ${ZELK_SCREENS_SOURCE_DIR}/ScreenDriver.cpp ${ZELK_SCREENS_SOURCE_DIR}/ScreenDriver.h
    ${ZELK_SCREENS_SOURCE_DIR}/ScreenScene.h
)
set_property(TARGET zelk_screens PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app/screens)
# The resource bundles are object libraries made in resources/, later on.
target_link_libraries(zelk_screens PRIVATE zelk_app Qt5::Test zelk_resources zelk_theme_pictures)

function(zelk_add_screen_scenes)
    cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
    foreach(file IN LISTS S_UNPARSED_ARGUMENTS)
        get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        target_sources(zelk_screens PRIVATE ${path})
    endforeach()
    if(S_LIBS)
        target_link_libraries(zelk_screens PRIVATE ${S_LIBS})
    endif()
endfunction()

add_custom_target(screens
    COMMAND ${ZELK_SCREENS_SOURCE_DIR}/run-screens.sh $<TARGET_FILE:zelk_screens> ${ZELK_SCREENS_DIR}
    DEPENDS zelk_screens
    COMMENT "Shooting the screen scenes to ${ZELK_SCREENS_DIR}"
    USES_TERMINAL
    VERBATIM)
