#pragma once

#include "services/MainDialog.h"

// Stands in for the main dialog in the tests of a window on its own: it is
// g_pMainDlg while it exists and does nothing; a test's stand-in overrides
// what it records.
class NullMainDialog : public MainDialog
{
public:
    NullMainDialog() { g_pMainDlg = this; }
    virtual ~NullMainDialog()
    {
        if (g_pMainDlg == this)
            g_pMainDlg = nullptr;
    }
    NullMainDialog(const NullMainDialog &) = delete;
    NullMainDialog &operator=(const NullMainDialog &) = delete;

    void UpdateAllPages(bool) override {}
    void UpdateNumSpinList() override {}
    void UpdateAdvDlg() override {}
    void UpdateSpace3DState() override {}
    void UpdateSourceState() override {}
    void UpdateMainGain() override {}
    void OpenAdvancedDlg() override {}
    void ShowUpgradeProcess() override {}
    void SLOT_USB_UnLink(bool) override {}
    void SelectRoute(int) override {}
};
