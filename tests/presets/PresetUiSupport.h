#pragma once

// Shared by the tests of the preset windows: scripted file choices, acting on
// a modal dialog once it shows, and the bytes of records in the image and in
// the simulated device.

#include "TestWaits.h"

#include "model/Model.h"
#include "presets/PresetFileBtn.h"
#include "widgets/MsgPresenter.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

struct SimState;

namespace PresetUi {

// The texts of the boxes shown so far, in order.
QStringList BoxTexts(const ScriptedMsgPresenter &boxes);

// Stands in for the file dialogs while it lives: answers with the queued
// paths (then empty, a cancel) and records what each dialog was asked.
class ScriptedFiles
{
public:
    ScriptedFiles();
    ~ScriptedFiles();
    ScriptedFiles(const ScriptedFiles &) = delete;
    ScriptedFiles &operator=(const ScriptedFiles &) = delete;

    void answer(const QString &path) { m_answers.append(path); }
    const QList<PresetFileBtn::FileRequest> &requests() const { return m_requests; }

private:
    QList<QString> m_answers;
    QList<PresetFileBtn::FileRequest> m_requests;
};

// Runs act on the first visible top-level widget of type T once it shows
// (a modal run does not return before it closes); gives up after timeoutMs,
// and says so.
template <typename T>
void WhenShown(std::function<void(T *)> act, int timeoutMs = kTryLimitMs)
{
    auto *poll = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act, timeoutMs] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            T *target = qobject_cast<T *>(w);
            if (!target || !target->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            delete clock;
            act(target);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            qWarning("gave up after %d ms waiting for a %s to show", timeoutMs, T::staticMetaObject.className());
            poll->stop();
            poll->deleteLater();
            delete clock;
        }
    });
    poll->start(1);
}

// Theme paths and style sheet as the program sets them at start.
void LoadTheme();

QByteArray OutputBytes(const GroupData &group, int ch);
QByteArray NameBytes(const GroupData &group);
// A record that differs per channel and seed, unlocked and with no link bits.
QByteArray Pattern(int ch, int seed);
void PutOutput(GroupData &group, int ch, const QByteArray &bytes);
// The 16 name bytes as this program writes a GBK name.
QByteArray NameField(const QString &name);

// The simulated device's side.
QByteArray SimOutput(const SimState &state, int group, int ch);
void PutSimOutput(SimState &state, int group, int ch, const QByteArray &bytes);
void PutSimName(SimState &state, int group, const QString &name);
// The 15 name bytes a name frame carries, as the device keeps them.
QByteArray WireName(const QString &name);

}   // namespace PresetUi

class QMsgBox;

namespace PresetUi {
// Runs act once, from the event loop of whatever runs then, on the
// program's message box that shows text (broken into lines where it does
// not fit) once it is up; a box among before is not it. Polls until then,
// or until context goes.
void WhenBoxShown(const QString &text, QObject *context, std::function<void(QMsgBox *)> act,
                  const QList<QWidget *> &before = {});

// Frame descriptions of WorkerRig::describe without the status polls between them.
QStringList WithoutStatusReads(const QStringList &frames);

// Records every program box and shows it with the program's own presenter,
// each in its own event loop; data-error questions are ignored unshown. A
// box still up answerAfterMs after it showed is answered with its right
// button (OK), as an installer would: the boxes that closed by themselves
// before then are not among answered().
class ProgramBoxes : public ScriptedMsgPresenter
{
public:
    explicit ProgramBoxes(int answerAfterMs);

    int present(const MsgRequest &request) override;
    const QStringList &answered() const { return m_answered; }

private:
    void AnswerWhenShown(const QString &text, const QList<QWidget *> &before);

    QStringList m_answered;
    int m_nAnswerAfterMs;
    QObject m_context;
    MsgPresenter *m_pProgram;
};
}   // namespace PresetUi
