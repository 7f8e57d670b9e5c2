/*
 * Sends every message box through one replaceable presenter: the program's own runs the data-error
 * question as a QMessageBox and other requests as a QMsgBox, both modally, while
 * ScriptedMsgPresenter records requests and hands out queued answers. SetMsgPresenter swaps the
 * global and returns the previous one, which the scripted presenter restores on destruction, so
 * nested test presenters unwind in reverse order.
 */
#include "widgets/MsgPresenter.h"

#include "widgets/QMsgBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

int askDataError(const MsgRequest &request)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(request.text);
    box.setInformativeText(request.informativeText);
    // Two action buttons and no escape button: the box ends only by an answer.
    QPushButton *reset = nullptr;
    for (int i = 0; i < request.buttonTexts.size(); ++i) {
        QPushButton *button = box.addButton(request.buttonTexts.at(i), QMessageBox::ActionRole);
        // The button at the reset answer's index is the reset button; a click on any other gives
        // ignore.
        if (i == DATA_ERROR_FACTORY_RESET)
            reset = button;
    }
    box.exec();
    return box.clickedButton() == reset ? DATA_ERROR_FACTORY_RESET : DATA_ERROR_IGNORE;
}

class ProgramPresenter : public MsgPresenter
{
public:
    int present(const MsgRequest &request) override
    {
        if (request.kind == MsgRequest::DataErrorQuestion)
            return askDataError(request);
        QMsgBox box(nullptr, request.text, request.icon, request.buttons, request.ms);
        box.setElidableName(request.elidableName);
        const int accepted = box.exec() == QDialog::Accepted ? 1 : 0;
        // The custom-cancel box returns its choice; every other kind returns 1 if accepted, else
        // 0.
        return request.buttons == MSG_BTN_DEFAULT_CUSTOM_CANCEL ? box.choice() : accepted;
    }
};

ProgramPresenter g_programPresenter;
MsgPresenter *g_pPresenter = &g_programPresenter;

} // namespace

MsgPresenter *CurrentMsgPresenter()
{
    return g_pPresenter;
}

MsgPresenter *SetMsgPresenter(MsgPresenter *presenter)
{
    MsgPresenter *previous = g_pPresenter;
    g_pPresenter = presenter ? presenter : &g_programPresenter;
    return previous;
}

ScriptedMsgPresenter::ScriptedMsgPresenter(int defaultAnswer)
    : m_nDefaultAnswer(defaultAnswer)
    , m_pPrevious(SetMsgPresenter(this))
{
}

ScriptedMsgPresenter::~ScriptedMsgPresenter()
{
    SetMsgPresenter(m_pPrevious);
}

QStringList ScriptedMsgPresenter::texts() const
{
    QStringList out;
    for (const MsgRequest &r : m_requests)
        out << r.text;
    return out;
}

int ScriptedMsgPresenter::count(MsgRequest::Kind kind) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [kind](const MsgRequest &r) { return r.kind == kind; }));
}

int ScriptedMsgPresenter::present(const MsgRequest &request)
{
    m_requests.append(request);
    // Queued answers go first, in order; once the queue is empty, every box gets the default.
    return m_answers.isEmpty() ? m_nDefaultAnswer : m_answers.takeFirst();
}
