#include "app/SetLanguage.h"

#include "model/ParamImage.h"

#include <QCoreApplication>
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
} // namespace

SetLanguage *SetLanguage::instance()
{
    // Lives until the process ends: windows re-translate through it up to exit.
    static SetLanguage *const theInstance = new SetLanguage;
    return theInstance;
}

SetLanguage::SetLanguage()
    : m_pTranslator(new QTranslator)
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
    m_nLanguage = code;
    emit LanguageChaned();
}
