#pragma once

// What the pages, dialogs and preset windows ask of the program's main
// dialog. The main dialog implements it and registers itself in g_pMainDlg
// while it exists; a window made without it (on its own in a test, or before
// the main dialog) finds the pointer null and asks nothing. The widget-free
// core never asks: it tells the model, and the main dialog listens.
class MainDialog
{
public:
    // Reloads every page and dialog from the parameter image; keepLock false
    // first derives the data lock from the records again.
    virtual void UpdateAllPages(bool keepLock) = 0;
    // Rebuilds the list of numeric editors the keyboard and wheel reach,
    // after the editors of the page shown have changed.
    virtual void UpdateNumSpinList() = 0;
    // The advanced settings dialog, when it exists, reloads.
    virtual void UpdateAdvDlg() = 0;
    // The 3D switch shows bit 1 of the effect flags.
    virtual void UpdateSpace3DState() = 0;
    // The source selector and the mixer page's cover follow the number of
    // high-level inputs.
    virtual void UpdateSourceState() = 0;
    // The master volume panel reloads.
    virtual void UpdateMainGain() = 0;
    // Shows the advanced settings dialog, made on first use.
    virtual void OpenAdvancedDlg() = 0;
    // Runs the firmware progress window while the upgrade link does its work.
    virtual void ShowUpgradeProcess() = 0;
    // Takes the device link down; mShowDlg: with the notice.
    virtual void SLOT_USB_UnLink(bool mShowDlg) = 0;
    // Output channel ch becomes the current channel of every page (the
    // equaliser page owns that choice). Windows ask through SelectOutputRoute.
    virtual void SelectRoute(int ch) = 0;

protected:
    ~MainDialog() = default;
};

// The main dialog while it exists, else null.
extern MainDialog *g_pMainDlg;

// Makes output channel ch the current channel of every page. The current
// channel itself is never chosen again, so a click on it reloads nothing;
// without the main dialog nothing happens.
void SelectOutputRoute(int ch);
