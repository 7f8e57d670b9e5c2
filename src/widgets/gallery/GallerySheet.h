#pragma once

// Gallery sheets: captioned renderings of widgets in their states, one PNG a
// sheet, drawn offscreen in Chinese, English and Japanese.
//
// A folder adds its own gallery program in its CMakeLists.txt:
//     zelk_add_gallery(NAME delay SOURCES gallery/DelayGallery.cpp LIBS zelk_pages_delay)
// and each source registers its sheets at namespace scope:
//     void delayPageSheet(GallerySheet &sheet)
//     {
//         DelayForm form;
//         sheet.add(QStringLiteral("after start"), &form);
//     }
//     const GallerySheetRegistration delayPage("delay-page", "DelayForm", delayPageSheet);
// `make gallery` then runs every gallery program once per language and
// writes build/gallery/<zh|en|ja>/<sheet name>.png. The program has already
// applied the style, the fonts, the theme and the language when a sheet
// function runs. Sheet names are file names: start them with the area.

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

class QWidget;

class GallerySheet
{
public:
    explicit GallerySheet(QString title);

    void add(const QString &caption, const QPixmap &pixmap);
    // Polishes the widget, gives it its size hint when it has no size yet,
    // and adds what it shows now.
    void add(const QString &caption, QWidget *widget);

    bool save(const QString &path) const;

private:
    QString m_title;
    QList<QPair<QString, QPixmap>> m_items;
};

using GallerySheetFunction = void (*)(GallerySheet &sheet);

// Sends the widget an Enter event: its hover look without a pointer.
void ShowHovered(QWidget *widget);
// A parentless widget for a sheet's controls to live in, painting the
// background colour given (a style-sheet colour such as "#25303c").
QWidget *NewGalleryHost(const char *background);

// Registers a sheet with the gallery program it is compiled into.
struct GallerySheetRegistration
{
    GallerySheetRegistration(const char *name, const char *title, GallerySheetFunction function);
};
