#pragma once

#include "TestWaits.h"

#include "model/Model.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"

#include <QStringList>
#include <QtTest>

#include <cstring>
#include <memory>
#include <mutex>

// Shared set-up of the output editor tests: a fresh image, the theme paths as
// the theme loader leaves them, UI scale 1 and fast kit timers.
inline void InitOutputTest()
{
    InitParamMemory();
    g_bDataLocked = false;
    g_fUIScale = 1.0f;
    g_fTimeScale = 0.01;
    g_strThemePath = QStringLiteral(":/Theme/Default/");
    g_strPublicPath = g_strThemePath + QStringLiteral("Public/");
    g_strOutputPath = g_strThemePath + QStringLiteral("Output/");
    g_strButtonPath = g_strThemePath + QStringLiteral("Button/");
    g_strInputMusicPath = g_strThemePath + QStringLiteral("InputMusic/");
}

// Puts channels into output link group g, table and record bits together.
inline void LinkChannels(std::initializer_list<int> channels, int group)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch : channels) {
        g_nLinkGroup[ch + 1] = group;
        OutputData &rec = g_CurGroup.output[ch];
        rec.nFlag = quint8((rec.nFlag & ~kFlagLinkGroupMask) | (group & kFlagLinkGroupMask));
    }
}

inline EQData &Band(int ch, int band)
{
    return g_CurGroup.output[ch].eq[band];
}

inline HLPData &Cross(int ch)
{
    return g_CurGroup.output[ch].hlp;
}

// Every field of the twelve output records that differs between two images,
// as "c<ch> <field> <new value>": a test compares the whole list, so an edit
// that touches one byte too many fails.
inline QStringList ChangedFields(const GroupData &before, const GroupData &after)
{
    QStringList out;
    const auto note = [&out](int ch, const QString &field, int oldValue, int newValue) {
        if (oldValue != newValue)
            out << QStringLiteral("c%1 %2 %3").arg(ch).arg(field).arg(newValue);
    };
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const OutputData &a = before.output[ch];
        const OutputData &b = after.output[ch];
        for (int i = 0; i < kOutputBands; ++i) {
            const QString band = QStringLiteral("b%1 ").arg(i);
            note(ch, band + QStringLiteral("freq"), a.eq[i].nFreq, b.eq[i].nFreq);
            note(ch, band + QStringLiteral("gain"), a.eq[i].nGain, b.eq[i].nGain);
            note(ch, band + QStringLiteral("bw"), a.eq[i].nBW, b.eq[i].nBW);
            note(ch, band + QStringLiteral("reserved"), a.eq[i].nReserved, b.eq[i].nReserved);
            note(ch, band + QStringLiteral("type"), a.eq[i].nType, b.eq[i].nType);
        }
        note(ch, QStringLiteral("on"), a.bOn, b.bOn);
        note(ch, QStringLiteral("phase"), a.nPhase, b.nPhase);
        note(ch, QStringLiteral("gain"), a.nGain, b.nGain);
        note(ch, QStringLiteral("delay"), a.nDelay, b.nDelay);
        note(ch, QStringLiteral("mode"), a.nEQMode, b.nEQMode);
        note(ch, QStringLiteral("flag"), a.nFlag, b.nFlag);
        note(ch, QStringLiteral("hifreq"), a.hlp.nHiFreq, b.hlp.nHiFreq);
        note(ch, QStringLiteral("hitype"), a.hlp.nHiType, b.hlp.nHiType);
        note(ch, QStringLiteral("hioct"), a.hlp.nHiOct, b.hlp.nHiOct);
        note(ch, QStringLiteral("lofreq"), a.hlp.nLoFreq, b.hlp.nLoFreq);
        note(ch, QStringLiteral("lotype"), a.hlp.nLoType, b.hlp.nLoType);
        note(ch, QStringLiteral("looct"), a.hlp.nLoOct, b.hlp.nLoOct);
        const auto tail = offsetof(OutputData, nMix);
        if (std::memcmp(reinterpret_cast<const char *>(&a) + tail, reinterpret_cast<const char *>(&b) + tail,
                        sizeof(OutputData) - tail) != 0)
            out << QStringLiteral("c%1 mix and later bytes").arg(ch);
    }
    if (std::memcmp(before.szName, after.szName, sizeof before.szName) != 0)
        out << QStringLiteral("name");
    return out;
}

inline GroupData SnapshotCurrentGroup()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_CurGroup;
}

inline QStringList ChangedSince(const GroupData &before)
{
    return ChangedFields(before, SnapshotCurrentGroup());
}

// Types text into a field and commits it the way the field commits: when it
// loses the focus.
inline void TypeIntoField(NumSpin *field, const QString &text)
{
    if (!field->hasFocus())
        field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
    field->clearFocus();
}

// True when the named slider of a form, moved to a position, is lit from its
// left end to the handle: on the middle row of its groove it shows the filled
// picture just left of the handle and the bare groove just right of it. The
// pictures are named as "bare/filled" under the output folder.
inline bool LitUpToHandle(QWidget *form, const QString &name, int position, const QString &grooves)
{
    auto *slider = form->findChild<PixmapSlider *>(name);
    slider->setValue(position, false);
    const QImage shown = slider->grab().toImage();
    const auto picture = [&](int part) {
        const QString file = g_strOutputPath + grooves.section(QLatin1Char('/'), part, part);
        return QImage(file).convertToFormat(shown.format());
    };
    const QImage bare = picture(0);
    const QImage lit = picture(1);
    const QRect handle = slider->handleRect();
    const int y = slider->height() / 2;
    const QPoint left(handle.left() - 3, y);
    const QPoint right(handle.right() + 3, y);
    return shown.pixel(left) == lit.pixel(left) && shown.pixel(right) == bare.pixel(right)
        && lit.pixel(left) != bare.pixel(left);
}

// A form under test, shown and active, with every message box it raises
// recorded: end() gives the number of boxes, which a test expects to be 0.
template <typename Form>
class ShownForm
{
public:
    void begin() { m_boxes.reset(new ScriptedMsgPresenter); }
    bool show(Form *form)
    {
        m_form.reset(form);
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form, kTryLimitMs);
    }
    Form *form() const { return m_form.get(); }
    template <typename T>
    T *child(const char *name) const
    {
        return m_form->template findChild<T *>(QLatin1String(name));
    }
    int end()
    {
        m_form.reset();
        const int boxes = m_boxes->requests().size();
        m_boxes.reset();
        return boxes;
    }

private:
    std::unique_ptr<Form> m_form;
    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
};
