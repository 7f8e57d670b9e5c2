#pragma once

#include <QObject>

// How the widget-free core has the link state reset without reaching for a
// window: the model resets it, and whoever shows link groups (the main
// dialog wires its pages to it) listens.
class LinkStateNotifier : public QObject
{
    Q_OBJECT

public:
    static LinkStateNotifier *instance();

    // Every output link group, delay link group and solo flag back to none
    // (ResetLinkState, under the image lock), then linkStateReset().
    // GUI thread only: the listeners redraw.
    static void Reset();

signals:
    void linkStateReset();

private:
    LinkStateNotifier() = default;
};
