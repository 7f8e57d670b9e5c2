#pragma once

#include <QChar>
#include <QFont>
#include <QObject>

class QAbstractButton;
class QLabel;

// Puts single characters of the icon font on buttons and labels. When the font
// file cannot be registered the icon font stays the default font, so the
// characters still show, plainly.
class IconHelper : public QObject
{
public:
    // Owned by the application object; lives as long as the application.
    IconHelper();

    void setIcon(QAbstractButton *button, QChar character, int pointSize);
    void setIcon(QLabel *label, QChar character, int pointSize);

    QFont iconFont() const { return m_iconFont; }

private:
    QFont m_iconFont;
};
