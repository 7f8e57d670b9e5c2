/*
 * Builds one toggle per output channel in a single row, and keeps each toggle's checked state
 * equal to g_bEQMapShow for its channel. The constructor reads the flags; a click flips both the
 * button and the flag, then emits updateEQMap.
 */
#include "pages/output/Channel_LineDlg.h"

#include "model/Model.h"
#include "widgets/myPushButton.h"

#include <QHBoxLayout>

namespace {
constexpr int kSpacing = 15;
constexpr int kTextLeft = 13;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 18;
const char *const kTextColour = "#2C2C2C";
} // namespace

Channel_LineDlg::Channel_LineDlg(QWidget *parent)
    : QWidget(parent), m_strPath(g_strThemePath + QStringLiteral("Channel_line/"))
{
    setObjectName(QStringLiteral("Channel_LineDlg"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    const QColor text(kTextColour);
    const QString none;
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        auto *button = new myPushButton(this);
        // The index is the channel number, which the click slot reads back. The selected image is
        // per channel: CH_Sel_1, CH_Sel_2, and so on.
        button->m_nIndex = ch;
        button->setTextColors(text, text, text, QColor());
        const QString name = QStringLiteral("CH") + QString::number(ch + 1);
        button->setTexts(name, name);
        button->setTextAlignLeft();
        button->setTextLeftOffset(kTextLeft);
        button->setImages(m_strPath + "CH_Normal", m_strPath + "CH_Focus",
                          m_strPath + "CH_Sel_" + QString::number(ch + 1), none, none, none);
        button->setFixedSizeScaled(kButtonWidth, kButtonHeight);
        button->setCheckedState(g_bEQMapShow[ch], false);
        connect(button, &QPushButton::clicked, this, &Channel_LineDlg::SLOT_Btn_Clicked);
        layout->addWidget(button);
        m_pCHBtn[ch] = button;
    }
}

myPushButton *Channel_LineDlg::Button(int ch) const
{
    // Returns null for a channel outside the valid range.
    return IsValidChannel(ch) ? m_pCHBtn[ch] : nullptr;
}

void Channel_LineDlg::SLOT_Btn_Clicked()
{
    auto *button = qobject_cast<myPushButton *>(sender());
    // Ignores senders that are not these buttons or that carry an invalid index.
    if (!button || !IsValidChannel(button->m_nIndex))
        return;
    // The flag takes the flipped state after the button shows it, before the graph is told to
    // redraw.
    const bool shown = !button->isCheckedState();
    button->setCheckedState(shown, true);
    g_bEQMapShow[button->m_nIndex] = shown;
    emit updateEQMap();
}
