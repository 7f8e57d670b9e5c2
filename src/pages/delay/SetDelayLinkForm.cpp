/*
 * Turns the form's buttons into a radio group whose chosen index is kept in g_nDelayLinkType. Each
 * button gets the same theme images and colours and the shared slot, which checks only the clicked
 * button and stores its position in m_lstButtons. UpdateDelayLinkState shows the stored value, and
 * UpdateLanguage reapplies the translated texts and the label size.
 */
#include "pages/delay/SetDelayLinkForm.h"

#include "model/Model.h"
#include "widgets/myPushButton.h"

#include "ui_SetDelayLinkForm.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kLabelFontPixels = 12;
constexpr int kLabelFontPixelsJapanese = 10;
constexpr int kTextTopOffset = -1;
const QColor kTextNormal("#cbd3db");
const QColor kTextSelected("#fff");

// Button texts by index, the form's creation order.
const char *const kButtonTexts[] = {
    QT_TRANSLATE_NOOP("SetDelayLinkForm", "前声场"), QT_TRANSLATE_NOOP("SetDelayLinkForm", "后声场"),
    QT_TRANSLATE_NOOP("SetDelayLinkForm", "全声场"), QT_TRANSLATE_NOOP("SetDelayLinkForm", "无"),
    QT_TRANSLATE_NOOP("SetDelayLinkForm", "超低音"),
};
} // namespace

SetDelayLinkForm::SetDelayLinkForm(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::SetDelayLinkForm)
{
    m_pUi->setupUi(this);
    // The list order is both the index stored in g_nDelayLinkType and the index into kButtonTexts.
    m_lstButtons = findChildren<myPushButton *>();
    const QString normal = g_strThemePath + "Delay_Uint/Delay_BTN_Normal";
    const QString selected = g_strThemePath + "Delay_Uint/Delay_BTN_Sel";
    for (myPushButton *button : qAsConst(m_lstButtons)) {
        button->setImages(normal, normal, selected, selected, QString(), QString());
        button->setTextColors(kTextNormal, kTextNormal, kTextSelected, kTextSelected);
        button->setTextTopOffset(kTextTopOffset);
        connect(button, &QPushButton::clicked, this, &SetDelayLinkForm::SLOT_SetDelayLink);
    }
    SetButtonTexts();
    UpdateDelayLinkState();
    SetLabelFont();
}

SetDelayLinkForm::~SetDelayLinkForm()
{
    delete m_pUi;
}

void SetDelayLinkForm::SetButtonTexts()
{
    for (int i = 0; i < m_lstButtons.size(); ++i)
        m_lstButtons.at(i)->setTexts(tr(kButtonTexts[i]), QString());
}

void SetDelayLinkForm::SetLabelFont()
{
    // Japanese labels get 10 pixels, every other language 12.
    const int pixels = g_nLanguage == LANG_JP ? kLabelFontPixelsJapanese : kLabelFontPixels;
    m_pUi->label_SetDelayLink->setStyleSheet(QStringLiteral("font-size:%1px").arg(pixels));
}

void SetDelayLinkForm::SLOT_SetDelayLink()
{
    const QObject *from = sender();
    if (!from)
        return;
    for (int i = 0; i < m_lstButtons.size(); ++i) {
        myPushButton *button = m_lstButtons.at(i);
        // The sender is matched by object name, so each button needs a distinct name. Example: a
        // click on the third button checks it alone and stores 2.
        const bool chosen = button->objectName() == from->objectName();
        button->setCheckedState(chosen, true);
        if (chosen)
            g_nDelayLinkType = i;
    }
}

void SetDelayLinkForm::UpdateDelayLinkState()
{
    const int chosen = g_nDelayLinkType;
    // A stored value outside the button indexes leaves every button unchecked.
    for (int i = 0; i < m_lstButtons.size(); ++i)
        m_lstButtons.at(i)->setCheckedState(i == chosen, true);
}

void SetDelayLinkForm::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    SetButtonTexts();
    SetLabelFont();
}

void SetDelayLinkForm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget lets a style sheet paint the background of this plain QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
