#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;
class QMenu;
class UpgradeDlg;

// The "选项" button of the title row. Its menu opens the windows the main
// dialog owns through the main dialog (advanced settings, sensitivity,
// source presets), opens the firmware dialog and the About dialog itself,
// asks the device for its factory reset and switches the language.
class OptionsMenuBtn : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kNoticeMs = 2200;
    static constexpr int kUpgradeDialogCloseMs = 1000;

    explicit OptionsMenuBtn(QWidget *parent = nullptr);

    void UpdateLanguage();
    // The current language's entry is greyed out.
    void UpdateLanguageActions();

    QMenu *Menu() const { return m_pMenu; }
    QMenu *LanguageMenu() const { return m_pLangMenu; }

signals:
    void openMixInput_Dlg();
    void openUpgradeDlg();
    void openOutLinkDlg();
    void opensourcepresetDlg();
    void openEff();
    void openLMD_Dlg();

private slots:
    void popupmenu();
    void ResetFactoryFunc();
    void ShowAboutDlg();
    void On_Open_DefaultSource_Dlg();
    void On_Open_Language_CN_Dlg();
    void On_Open_Language_EN_Dlg();
    void On_Open_Advanced_Dlg();
    void On_Open_Upgrade_Dlg();
    void SLOT_Show_UpgradeProcess();
    void On_Open_OutLinkSet_Dlg();
    void On_Open_LMD_Dlg();
    void Slot_SourcePreset();
    void Slot_Adveff_Clicked();
    void Slot_Open_AMPDlg();

private:
    QAction *AddAction(QMenu *menu, void (OptionsMenuBtn::*slot)());
    void ChooseLanguage(int code);

    QMenu *m_pMenu;
    QMenu *m_pLangMenu = nullptr;
    QAction *m_pAdvanced = nullptr;
    QAction *m_pSensitivity = nullptr;
    QAction *m_pSourcePreset = nullptr;
    QAction *m_pUpgrade = nullptr;
    QAction *m_pFactoryReset = nullptr;
    QAction *m_pChinese = nullptr;
    QAction *m_pEnglish = nullptr;
    QAction *m_pAbout = nullptr;
    QPointer<UpgradeDlg> m_pUpgradeDlg;
};
