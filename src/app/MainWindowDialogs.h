#pragma once

// The windows the main window opens beside itself: the advanced settings,
// the sensitivity window and the output link functions, each made once and
// kept for the program's life so that it shows its last values again; the
// source-preset dialog, modal, which a reload of the image ends; and the
// firmware progress window for the length of an upgrade.

#include <QObject>
#include <QPointer>

class AdvDlg;
class DeviceLink;
class QDialog;
class SensitivityDialog;
class SetLinkDlg;
class UpgradeProcessDlg;

class MainWindowDialogs : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowDialogs(DeviceLink *link, QObject *parent = nullptr);
    ~MainWindowDialogs() override;

    // The sensitivity window is made with the delay page, loaded from the
    // image as it is then.
    void MakeSensitivityWindow();

    void ShowSensitivity();
    void ShowAdvanced();
    void ShowOutputLinks();
    // Runs the source-preset dialog until it is closed or a reload ends it.
    void RunSourcePresets();
    // Runs the firmware progress window; the upgrade link is made a moment
    // after it opens.
    void RunUpgrade();
    // The upgrade link reported its end: the window closes behind the notice.
    void FinishUpgrade();
    // The link ended: an open progress window closes.
    void CloseUpgrade();

    // The image was replaced: the kept windows reload, and a source-preset
    // run, whose choices were read from the old image, ends.
    void Reload();
    void ReloadAdvanced();
    void UpdateLanguage();

private:
    DeviceLink *m_pLink;
    AdvDlg *m_pAdvDlg = nullptr;
    SensitivityDialog *m_pSensitivityDlg = nullptr;
    SetLinkDlg *m_pSetLinkDlg = nullptr;
    QPointer<QDialog> m_pSourcePresetDlg;
    QPointer<UpgradeProcessDlg> m_pUpgradeProcessDlg;
};
