#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One box the program wants to show: the program's own message box (ShowMsgBox) or the
// numeric fields' data-error question.
struct MsgRequest {
    enum Kind { ProgramBox, DataErrorQuestion };
    Kind kind = ProgramBox;
    QString text;
    // A name inside `text` (a file name) that the box may shorten in the
    // middle, where the whole text would not fit it.
    QString elidableName;
    QString informativeText;  // data-error question only: field name, "Pos数据错误：", value
    QStringList buttonTexts;  // data-error question only: "忽略", "恢复出厂" (translated)
    int icon = 0;
    int buttons = 0;
    int ms = 0;
};

// Answers of the data-error question.
enum DataErrorAnswer { DATA_ERROR_IGNORE = 0, DATA_ERROR_FACTORY_RESET = 1 };

// Shows the boxes. The program's presenter runs them modally; tests install their own
// to record the boxes and script the answers without a nested event loop.
class MsgPresenter
{
public:
    virtual ~MsgPresenter() = default;
    // ShowMsgBox's result for a program box, a DataErrorAnswer for the question.
    virtual int present(const MsgRequest &request) = 0;
};

// The presenter in force; never null.
MsgPresenter *CurrentMsgPresenter();
// Installs a presenter (nullptr: the program's own) and returns the previous one.
MsgPresenter *SetMsgPresenter(MsgPresenter *presenter);

// A presenter for tests: records every box and answers from a queue (then the default
// answer). Installs itself for its lifetime.
class ScriptedMsgPresenter : public MsgPresenter
{
public:
    explicit ScriptedMsgPresenter(int defaultAnswer = 0);
    ~ScriptedMsgPresenter() override;
    ScriptedMsgPresenter(const ScriptedMsgPresenter &) = delete;
    ScriptedMsgPresenter &operator=(const ScriptedMsgPresenter &) = delete;

    void queueAnswer(int answer) { m_answers.append(answer); }
    void setDefaultAnswer(int answer) { m_nDefaultAnswer = answer; }
    const QList<MsgRequest> &requests() const { return m_requests; }
    // The text of every box so far, in order.
    QStringList texts() const;
    // How many boxes of the kind so far.
    int count(MsgRequest::Kind kind) const;
    void clear() { m_requests.clear(); m_answers.clear(); }

    int present(const MsgRequest &request) override;

private:
    QList<MsgRequest> m_requests;
    QList<int> m_answers;
    int m_nDefaultAnswer;
    MsgPresenter *m_pPrevious;
};
