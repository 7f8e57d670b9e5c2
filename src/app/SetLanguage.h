#pragma once

#include <QObject>

class QTranslator;

// The one language switcher of the program: Chinese is the source language,
// English and Japanese come from the compiled-in catalogues.
class SetLanguage : public QObject
{
    Q_OBJECT

public:
    static SetLanguage *instance();

    void setLanguage(int code);
    int language() const { return m_nLanguage; }

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *m_pTranslator;
    int m_nLanguage = 0;
};
