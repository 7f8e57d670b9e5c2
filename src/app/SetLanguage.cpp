#include "app/SetLanguage.h"

#include "model/ParamImage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QString catalogueFor(int code)
{
    switch (code) {
    case LANG_EN: return QStringLiteral(":/Language/QT_English.qm");
    case LANG_JP: return QStringLiteral(":/Language/QT_Japanese.qm");
    default: return QString();
    }
}

// Debian's qttranslations5-l10n puts these under Qt's translations folder.
QString qtCatalogueFor(int code)
{
    switch (code) {
    case LANG_CN: return QStringLiteral("qtbase_zh_CN");
    case LANG_JP: return QStringLiteral("qtbase_ja");
    default: return QString();
    }
}
// The locale of the language: sizes, dates and numbers that Qt writes for
// the program (the file choosers' columns) read as the rest of its texts.
QLocale localeFor(int code)
{
    switch (code) {
    case LANG_CN: return QLocale(QLocale::Chinese, QLocale::China);
    case LANG_JP: return QLocale(QLocale::Japanese, QLocale::Japan);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}
} // namespace

SetLanguage *SetLanguage::instance()
{
    // Lives until the process ends: windows re-translate through it up to exit.
    static SetLanguage *const theInstance = new SetLanguage;
    return theInstance;
}

SetLanguage::SetLanguage()
    : m_pTranslator(new QTranslator)
    , m_pQtTranslator(new QTranslator)
    , m_strQtFolder(QLibraryInfo::location(QLibraryInfo::TranslationsPath))
{
}

void SetLanguage::setLanguage(int code)
{
    if (code == m_nLanguage)
        return;
    QCoreApplication::removeTranslator(m_pTranslator);
    const QString catalogue = catalogueFor(code);
    if (!catalogue.isEmpty()) {
        // A catalogue that fails to load leaves the Chinese texts and the
        // language in force as they were.
        if (!m_pTranslator->load(catalogue))
            return;
        QCoreApplication::installTranslator(m_pTranslator);
    }
    setQtLanguage(code);
    m_nLanguage = code;
    emit LanguageChaned();
}

void SetLanguage::setQtLanguage(int code)
{
    if (code == m_nQtLanguage)
        return;
    m_nQtLanguage = code;
    QLocale::setDefault(localeFor(code));
    QCoreApplication::removeTranslator(m_pQtTranslator);
    const QString catalogue = qtCatalogueFor(code);
    if (!catalogue.isEmpty() && m_pQtTranslator->load(catalogue, m_strQtFolder))
        QCoreApplication::installTranslator(m_pQtTranslator);
}

void SetLanguage::setQtCatalogueFolder(const QString &folder)
{
    m_strQtFolder = folder;
}
