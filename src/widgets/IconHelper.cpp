/*
 * Registers the icon font once, when the helper is built, then sets it at the asked size on a
 * button or label with one character as its text.
 */
#include "widgets/IconHelper.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>

namespace {
const char *const kIconFontFile = ":/Theme/fontawesome-webfont.ttf";
} // namespace

IconHelper::IconHelper()
    : QObject(QCoreApplication::instance())
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontFile));
    // A negative id means registration failed; the font then keeps its default construction.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        m_iconFont = QFont(families.first());
}

void IconHelper::setIcon(QAbstractButton *button, QChar character, int pointSize)
{
    m_iconFont.setPointSize(pointSize);
    button->setFont(m_iconFont);
    button->setText(character);
}

void IconHelper::setIcon(QLabel *label, QChar character, int pointSize)
{
    m_iconFont.setPointSize(pointSize);
    label->setFont(m_iconFont);
    label->setText(character);
}
