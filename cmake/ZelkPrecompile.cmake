# Precompiled Qt headers. Parsing Qt's headers is most of a source's compile
# time here (four fifths of a test's), so each tree parses them once per
# flavour and every target reuses that:
#  - core: QtCore's, for the widget-free core, and for what draws without
#    widgets (too few sources to pay for a header of their own);
#  - widgets: QtGui's and QtWidgets' on top;
#  - for the targets that link QtTest, <QtTest> on top of either, one for each
#    set of Qt modules: QtTest's headers change with the modules a target
#    links (QT_GUI_LIB, QT_WIDGETS_LIB, QT_NETWORK_LIB), and a compiler takes
#    a precompiled header only where those macros are as they were when it
#    was made. A set with few targets takes the flavour without <QtTest>.
# Each flavour is made by a small target of its own, zelk_pch_<flavour>, that
# links just those modules, so that it defines no macro a user lacks.
#
# zelk_precompile_qt_headers() runs once, after every folder is added, and
# gives each target the flavour its links call for.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them; `make package`
# does, so that the program's sources are shown to include what they use.

set(ZELK_PCH_CORE_HEADERS
    <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
    <QLocale> <QObject> <QPointer> <QRegularExpression> <QSet> <QSettings> <QSignalBlocker>
    <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer> <QTranslator> <QVector> <QtGlobal>)
set(ZELK_PCH_WIDGETS_HEADERS
    <QColor> <QFont> <QFontMetrics> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QPainterPath>
    <QPixmap> <QPixmapCache> <QScreen> <QWheelEvent>
    <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QDialog> <QHBoxLayout> <QLabel>
    <QLineEdit> <QMenu> <QPushButton> <QShortcut> <QVBoxLayout> <QWidget> <QWidgetAction>)
set(ZELK_PCH_TEST_HEADERS <QtTest>)

# A test module set used by fewer targets than this takes the flavour without
# <QtTest>: making a header costs about as much as compiling four tests.
set(ZELK_PCH_MIN_TEST_USERS 3)

# zelk_targets_below(<dir> <out>): the targets of <dir> and its subfolders.
function(zelk_targets_below dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        zelk_targets_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# zelk_interface_links(<target> <out>): what reaches a user of <target> at
# compile time: its interface links, and theirs (a LINK_ONLY one does not).
function(zelk_interface_links target out)
    set(seen ${${out}})
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links)
        if(NOT lib OR lib IN_LIST seen OR lib MATCHES "^\\$<")
            continue()
        endif()
        list(APPEND seen ${lib})
        if(TARGET ${lib})
            zelk_interface_links(${lib} seen)
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# zelk_qt_modules(<target> <out>): the Qt modules whose headers and macros the
# target's sources compile with (Core, Gui, Widgets, Network, Test).
function(zelk_qt_modules target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(reached "")
    foreach(lib IN LISTS links)
        if(TARGET ${lib})
            list(APPEND reached ${lib})
            zelk_interface_links(${lib} reached)
        endif()
    endforeach()
    set(modules "")
    foreach(module Core Gui Widgets Network Test)
        if(Qt5::${module} IN_LIST reached)
            list(APPEND modules ${module})
        endif()
    endforeach()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# zelk_pch_owner(<name> <headers> <modules>): the target that makes one
# precompiled header, linking the given Qt modules only.
function(zelk_pch_owner name headers modules)
    set(source ${CMAKE_BINARY_DIR}/zelk_pch.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Compiles nothing: its target makes a precompiled header for others.\n")
    endif()
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    list(TRANSFORM modules PREPEND Qt5::)
    target_link_libraries(${name} PRIVATE ${modules})
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# zelk_sources_match(<target> <file regex> <line regex> <out>): whether a
# source of the target whose name matches has a line that matches.
function(zelk_sources_match target file_regex line_regex out)
    set(${out} FALSE PARENT_SCOPE)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        if(NOT path MATCHES "${file_regex}" OR NOT EXISTS ${path})
            continue()
        endif()
        file(STRINGS ${path} lines REGEX "${line_regex}")
        if(lines)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# A target whose headers declare no Q_OBJECT has an empty mocs_compilation.cpp
# (a test includes its own .moc), which compiles faster without the header
# than with it: loading a precompiled header costs about a second.
function(zelk_pch_skip_empty_mocs target)
    get_target_property(automoc ${target} AUTOMOC)
    zelk_sources_match(${target} "\\.h$" "Q_(OBJECT|GADGET|NAMESPACE)" has_meta)
    if(automoc AND NOT has_meta)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

function(zelk_precompile_qt_headers)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    zelk_targets_below(${CMAKE_SOURCE_DIR} targets)

    # Which flavour each target gets: first count the users of each test module set.
    set(users "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        zelk_qt_modules(${target} modules)
        if(NOT Core IN_LIST modules)
            continue()
        endif()
        # A source that defines a Qt macro ahead of its includes (as
        # QTEST_QPA_MOUSE_HANDLING, which sends QTest's mouse input through
        # the window) changes what Qt's headers declare; a precompiled header
        # made without it would undo that without a word.
        zelk_sources_match(${target} "" "^#[ \t]*define[ \t]+Q" defines_qt_macro)
        if(defines_qt_macro)
            continue()
        endif()
        list(APPEND users ${target})
        set(modules_${target} ${modules})
        if(Test IN_LIST modules)
            string(JOIN _ key ${modules})
            if(NOT DEFINED count_${key})
                set(count_${key} 0)
            endif()
            math(EXPR count_${key} "${count_${key}} + 1")
        endif()
    endforeach()

    set(owners "")
    foreach(target IN LISTS users)
        set(modules ${modules_${target}})
        set(headers ${ZELK_PCH_CORE_HEADERS})
        set(owner_modules Core)
        set(owner zelk_pch_core)
        if(Widgets IN_LIST modules)
            list(APPEND headers ${ZELK_PCH_WIDGETS_HEADERS})
            set(owner_modules Widgets)
            set(owner zelk_pch_widgets)
        endif()
        string(JOIN _ key ${modules})
        if(Test IN_LIST modules AND count_${key} GREATER_EQUAL ZELK_PCH_MIN_TEST_USERS)
            # The test header's flavour is the target's module set exactly.
            list(APPEND headers ${ZELK_PCH_TEST_HEADERS})
            set(owner_modules ${modules})
            string(TOLOWER "zelk_pch_${key}" owner)
        endif()
        if(NOT owner IN_LIST owners)
            zelk_pch_owner(${owner} "${headers}" "${owner_modules}")
            list(APPEND owners ${owner})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
        zelk_pch_skip_empty_mocs(${target})
    endforeach()
endfunction()
