#include "widgets/QMsgBox.h"

#include "ui_QMsgBox.h"

#include "model/Model.h"
#include "widgets/MsgPresenter.h"
#include "widgets/TextLineBreaker.h"
#include "widgets/TitleDrag.h"
#include "widgets/WidgetKit.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

namespace {
constexpr int kButtonWidth = 74;
constexpr int kButtonHeight = 28;
// Presses in the top strip of this height move the window.
constexpr int kDragStripHeight = 25;

struct IconKind {
    int icon;
    const char *title;
    const char *picture;
};

// The titles are translated where the box is built (QMsgBox context).
const IconKind kIconKinds[] = {
    {MSG_INFO, QT_TRANSLATE_NOOP("QMsgBox", "提示"), "MsgBox/Info_ico"},
    {MSG_ERROR, QT_TRANSLATE_NOOP("QMsgBox", "错误"), "MsgBox/Error_ico"},
    {MSG_UPGRADE_FAIL, QT_TRANSLATE_NOOP("QMsgBox", "固件更新失败"), "MsgBox/Upgrade_fail"},
    {MSG_UPGRADE_SUCCESS, QT_TRANSLATE_NOOP("QMsgBox", "固件更新成功"), "MsgBox/Upgrade_success"},
    {MSG_USB_CLOSED, QT_TRANSLATE_NOOP("QMsgBox", "USB连接已断开"), "MsgBox/CloseUSB"},
};
const IconKind kWarnKind{MSG_WARN, QT_TRANSLATE_NOOP("QMsgBox", "警告"), "MsgBox/Warn_ico"};

TextLineBreaker::Advance AdvanceIn(const QFontMetrics &metrics)
{
    return [&metrics](const QString &line) { return metrics.horizontalAdvance(line); };
}

const IconKind &iconKind(int icon)
{
    for (const IconKind &kind : kIconKinds) {
        if (kind.icon == icon)
            return kind;
    }
    return kWarnKind;
}
} // namespace

QMsgBox::QMsgBox(QWidget *parent, const QString &text, int icon, int buttons, int ms)
    : QDialog(parent)
    , ui(new Ui::QMsgBox)
    , m_nButtons(buttons)
    , m_nMs(ms)
    , m_nIcon(icon)
    , m_strText(text)
{
    ui->setupUi(this);
    new TitleDrag(this, kDragStripHeight);
    m_nChoice = MSG_CHOICE_CANCEL;
    ui->QB_CloseDlg->hide();
    ui->QWidget_Title_Label->hide();
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setupIcon();
    setupButtons();
    if (m_nMs > 0)
        QTimer::singleShot(ScaledMs(m_nMs), this, &QWidget::close);
    setupKeys();
    scaleGeometry();
    showText();
}

QMsgBox::~QMsgBox()
{
    delete ui;
}

void QMsgBox::setupIcon()
{
    const IconKind &kind = iconKind(m_nIcon);
    const QString title = tr(kind.title);
    setWindowTitle(title);
    ui->QWidget_Title_Label->setText(title);
    ui->QMsg_ICON->setPixmap(LoadScaledPixmap(g_strThemePath + QLatin1String(kind.picture)));
}

void QMsgBox::setupButtons()
{
    QPushButton *skip = ui->QB_skip;
    QPushButton *cancel = ui->QB_cancel;
    QPushButton *next = ui->QB_next;
    const auto show = [](QPushButton *button, const QString &text) {
        button->setText(text);
        button->setVisible(true);
    };
    skip->hide();
    cancel->hide();
    next->hide();
    const bool chinese = g_nLanguage == LANG_CN;
    switch (m_nButtons) {
    case MSG_BTN_OK:
        show(next, tr("确定"));
        break;
    case MSG_BTN_OK_CANCEL:
        show(cancel, tr("取消"));
        show(next, tr("确定"));
        break;
    case MSG_BTN_OK_CANCEL_IGNORE:
        show(skip, tr("忽略"));
        show(cancel, tr("取消"));
        show(next, tr("确定"));
        break;
    case MSG_BTN_YES_NO:
        show(cancel, tr("否"));
        show(next, tr("是"));
        break;
    case MSG_BTN_DEFAULT_CUSTOM_CANCEL:
        show(skip, chinese ? tr("取消") : tr("取消 "));
        show(cancel, tr("自定义"));
        show(next, tr("默认"));
        break;
    case MSG_BTN_EXIT:
        show(skip, tr("退出"));
        break;
    case MSG_BTN_NONE:
        // Shown but disabled and empty: the style sheet draws it as nothing.
        show(next, QString());
        next->setEnabled(false);
        break;
    case MSG_BTN_OK_CANCEL_EN:
        show(cancel, tr("取消"));
        show(next, chinese ? tr("确定") : QStringLiteral("OK"));
        break;
    default:
        show(skip, QString());
        show(cancel, QString());
        show(next, QString());
        break;
    }
}

void QMsgBox::setupKeys()
{
    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    // Return answers "OK" even where that button is hidden or disabled.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(enter, &QShortcut::activated, this, &QMsgBox::on_QB_next_clicked);
}

void QMsgBox::scaleGeometry()
{
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setGeometry(ScaledRect(child->geometry()));
    const QSize buttonSize = ScaledSize(QSize(kButtonWidth, kButtonHeight));
    for (QPushButton *button : {ui->QB_cancel, ui->QB_next, ui->QB_skip})
        button->setFixedSize(buttonSize);
    setFixedSize(ScaledSize(size()));
}

// The label's own word wrap breaks Chinese and Japanese between any two
// characters ("是否继/续？"); the lines are broken here where a reader would,
// at the label's scaled width and font.
void QMsgBox::showText()
{
    QLabel *content = ui->QMSG_content;
    content->ensurePolished();
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(false);
    const QFontMetrics metrics(content->font());
    const QRect area = content->contentsRect();
    const int maxLines = qMax(1, area.height() / qMax(1, metrics.lineSpacing()));
    const QStringList lines = TextLineBreaker::BreakLines(textThatFits(metrics, area.width(), maxLines), area.width(),
                                                          maxLines, AdvanceIn(metrics));
    content->setText(lines.join(QLatin1Char('\n')));
}

void QMsgBox::setElidableName(const QString &name)
{
    // Every box is given one, most of them none: the text shown stands.
    if (name == m_strElidableName)
        return;
    m_strElidableName = name;
    showText();
}

// The text, with the elidable name shortened in its middle where the text
// does not fit the label's lines with the breaks a reader makes. The label's
// own line limit would squeeze a longer text in by breaking inside a word of
// the question itself ("alr" / "eady"); a shorter name reads whole instead.
// A name of one long word is broken inside either way, as nothing else fits.
QString QMsgBox::textThatFits(const QFontMetrics &metrics, int width, int maxLines) const
{
    const int at = m_strElidableName.isEmpty() ? -1 : m_strText.indexOf(m_strElidableName);
    const auto readerLinesOf = [&](const QString &text) {
        return TextLineBreaker::BreakLines(text, width, 0, AdvanceIn(metrics)).size();
    };
    if (at < 0 || readerLinesOf(m_strText) <= maxLines)
        return m_strText;
    const auto withNameIn = [&](int nameWidth) {
        QString text = m_strText;
        return text.replace(at, m_strElidableName.size(),
                            metrics.elidedText(m_strElidableName, Qt::ElideMiddle, nameWidth));
    };
    // The widest name that fits lies in [narrow, wide).
    int narrow = 0;
    int wide = qMin(metrics.horizontalAdvance(m_strElidableName), maxLines * width) + 1;
    while (wide - narrow > 1) {
        const int middle = (narrow + wide) / 2;
        (readerLinesOf(withNameIn(middle)) <= maxLines ? narrow : wide) = middle;
    }
    return withNameIn(narrow);
}

void QMsgBox::on_QB_next_clicked()
{
    m_nChoice = MSG_CHOICE_DEFAULT;
    accept();
}

void QMsgBox::on_QB_cancel_clicked()
{
    m_nChoice = MSG_CHOICE_CUSTOM;
    reject();
}

void QMsgBox::on_QB_skip_clicked()
{
    m_nChoice = MSG_CHOICE_CANCEL;
    close();
}

void QMsgBox::on_QB_CloseDlg_clicked()
{
    close();
}

int ShowMsgBox(const QString &text, int icon, int buttons, int ms)
{
    return ShowMsgBoxEliding(text, QString(), icon, buttons, ms);
}

void ShowNotConnected(int ms)
{
    ShowMsgBox(QMsgBox::tr("未连接设备"), MSG_INFO, MSG_BTN_NONE, ms);
}

int ShowMsgBoxEliding(const QString &text, const QString &name, int icon, int buttons, int ms)
{
    MsgRequest request;
    request.kind = MsgRequest::ProgramBox;
    request.text = text;
    request.elidableName = name;
    request.icon = icon;
    request.buttons = buttons;
    request.ms = ms;
    return CurrentMsgPresenter()->present(request);
}
