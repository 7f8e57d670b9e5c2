/*
 * Builds the mixer page: the row-name labels, one MixRouteWidget column per output channel, and a
 * translucent mask label over the rows that FirstMaskedMixRow picks. The row labels and the mask
 * follow the first column's cell geometry, so UpdateLayout has to run once the layout has placed
 * the cells. The spin boxes for key navigation are gathered from all columns, leaving out the
 * masked rows.
 */
#include "pages/mixer/MixerForm.h"

#include "model/Model.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "ui_MixerForm.h"
#include "services/MainDialog.h"
#include "widgets/NumLabel.h"

#include <QLabel>
#include <QPainter>

#include <mutex>

namespace {
constexpr int kLabelWidth = 80;
constexpr int kColumnSpacing = 5;
constexpr int kBackInset = 6;
constexpr int kCoverInset = 5;
const char *const kBackColour = "#5D767F";
const char *const kLabelColour = "#fff";
} // namespace


MixerForm::MixerForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::MixerForm)
{
    ui->setupUi(this);
    g_pMixerForm = this;
    m_lstInputLabel.clear();
    for (int row = 0; row < kMixRows; ++row) {
        auto *label = new NumLabel(ui->widget);
        m_lstInputLabel.append(label);
        label->setTextColor(QString::fromLatin1(kLabelColour));
        label->setFixedWidth(kLabelWidth);
        label->setAlignment(Qt::AlignCenter);
    }
    SetInputNames();

    MixRouteWidget::AddColumns(ui->widget_mixer_content, kColumnSpacing, m_pMixRoute);

    m_pMaskLabel = new QLabel(this);
    m_pMaskLabel->setObjectName(QStringLiteral("MixerMaskLabel"));
    m_pMaskLabel->setStyleSheet(QStringLiteral("background:#705D767F"));
    // Raised above the columns made before it; UpdateMaskWidget raises it again after every move.
    m_pMaskLabel->raise();
    m_pMaskLabel->show();
    // The first fill places the mask and records the masked row while the page is still hidden, so
    // no key-list rebuild is requested yet.
    InitMixData();
}

MixerForm::~MixerForm()
{
    delete ui;
}

MixRouteWidget *MixerForm::Route(int ch) const
{
    return ch >= 0 && ch < kOutputChannels ? m_pMixRoute[ch] : nullptr;
}

void MixerForm::InitMixData()
{
    for (MixRouteWidget *route : m_pMixRoute)
        route->InitMixData();
    UpdateMaskWidget();
}

QList<NumSpin *> MixerForm::GetNumSpinList()
{
    // Rebuilt from scratch on every call, so a change of nHiNum shows up the next time the list is
    // asked for.
    m_lstNumSpin.clear();
    for (MixRouteWidget *route : m_pMixRoute)
        m_lstNumSpin += route->GetNumSpinList();
    return m_lstNumSpin;
}

void MixerForm::UpdateMaskWidget()
{
    int hiNum = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        hiNum = g_SYSData.nHiNum;
    }
    const int first = FirstMaskedMixRow(hiNum);
    // Every column has the same rows, so the first column's geometry serves the whole page.
    const MixRouteWidget *column = m_pMixRoute[0];
    // The cells' rectangles are relative to the cell area; the page's own
    // coordinates put the cover exactly over both rows.
    const QWidget *area = column->Cell(first)->parentWidget();
    const int top = area->mapTo(this, column->GetMixControlRect(first).topLeft()).y();
    const int bottom = area->mapTo(this, column->GetMixControlRect(first + 1).bottomLeft()).y();
    // The bottom pixel is inclusive, hence the +1: cells spanning y 100..129 and 130..159 give a
    // cover 60 pixels high.
    m_pMaskLabel->setGeometry(kCoverInset, top, width() - 2 * kCoverInset, bottom - top + 1);
    m_pMaskLabel->raise();
    // The main dialog keys the page's fields only while the page is shown,
    // and rebuilds its list whenever the page is shown; the covered rows
    // are all that can change it here.
    if (first == m_nMaskedRow)
        return;
    m_nMaskedRow = first;
    if (isVisible() && g_pMainDlg)
        g_pMainDlg->UpdateNumSpinList();
}

void MixerForm::UpdateLayout()
{
    m_lstRowCenter = m_pMixRoute[0]->GetRowCenters();
    for (int row = 0; row < kMixRows; ++row) {
        NumLabel *label = m_lstInputLabel.at(row);
        // Each label is centred on its row: a label 20 pixels high with a centre at 50 moves to y
        // 40.
        label->move(0, m_lstRowCenter.at(row) - label->height() / 2);
    }
    UpdateMaskWidget();
}

void MixerForm::UpdateLanguage()
{
    setWindowTitle(tr("Form"));
    for (MixRouteWidget *route : m_pMixRoute)
        route->UpdateLanguage();
    SetInputNames();
}

void MixerForm::SetInputNames()
{
    for (int row = 0; row < kMixRows; ++row)
        m_lstInputLabel.at(row)->setText(MixRowName(row));
}

void MixerForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackColour));
    // The background stops kBackInset pixels short of each side; the mask, inset by kCoverInset,
    // reaches one pixel further on each side.
    painter.drawRect(kBackInset, 0, width() - 2 * kBackInset, height());
}
