#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// The one language switcher of the program: Chinese is the source language,
// English and Japanese come from the compiled-in catalogues. Qt's own texts
// (the file choosers, the standard buttons) follow from the system's Qt
// catalogues and the default locale, so every window speaks the language in
// force.
class SetLanguage : public QObject
{
    Q_OBJECT

public:
    static SetLanguage *instance();

    void setLanguage(int code);
    int language() const { return m_nLanguage; }

    // Puts Qt's catalogue for `code` in force beside the program's: Chinese
    // and Japanese have one, English is Qt's source. A catalogue that is
    // missing leaves Qt's English texts. The default locale becomes the
    // language's, so what Qt writes by locale (sizes, dates) follows too.
    void setQtLanguage(int code);
    // Where Qt's catalogues are read from: Qt's translations folder, unless
    // a test points elsewhere. Takes effect at the next switch.
    void setQtCatalogueFolder(const QString &folder);

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *m_pTranslator;
    QTranslator *m_pQtTranslator;
    QString m_strQtFolder;
    int m_nLanguage = 0;
    int m_nQtLanguage = 0;
};
