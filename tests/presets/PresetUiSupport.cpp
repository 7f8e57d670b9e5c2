/*
 * Test support for the preset windows. It reads and writes output records and name fields in the
 * live image under g_ImageMutex, and in the simulated device's group bytes. A ScriptedFiles
 * installs a scripted file chooser for as long as it lives. ProgramBoxes records each message
 * request, shows it with the program's own presenter, and clicks its OK button after a delay.
 * Boxes are found by WhenBoxShown, which polls the top-level widgets every millisecond until a new
 * visible box with matching text appears, then runs its action once.
 */
#include "PresetUiSupport.h"

#include "PresetTestUtil.h"

#include "app/ThemeLoader.h"
#include "sim/SimState.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <mutex>

namespace PresetUi {

namespace {
constexpr int kNameBytes = int(sizeof(GroupData::szName));
// Byte offsets Pattern overwrites after filling the record, so those fields hold set values rather
// than pattern bytes.
constexpr int kLockMarkerOffset = int(offsetof(OutputData, nLockFlag));
constexpr int kFlagOffset = int(offsetof(OutputData, nFlag));
constexpr int kDelayOffset = int(offsetof(OutputData, nDelay));
}

QStringList BoxTexts(const ScriptedMsgPresenter &boxes)
{
    QStringList texts;
    for (const MsgRequest &r : boxes.requests())
        texts << r.text;
    return texts;
}

ScriptedFiles::ScriptedFiles()
{
    PresetFileBtn::SetFileChooser([this](QWidget *, const PresetFileBtn::FileRequest &request) {
        m_requests.append(request);
        // Answers are taken first in, first out; once the queue is empty each dialog gets an empty
        // path.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

ScriptedFiles::~ScriptedFiles()
{
    // The installed chooser captures this, so it must be removed before the object goes.
    PresetFileBtn::SetFileChooser(nullptr);
}

void LoadTheme()
{
    LoadThemeStyle(g_nThemeID);
}

QByteArray OutputBytes(const GroupData &group, int ch)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(reinterpret_cast<const char *>(&group.output[ch]), int(sizeof(OutputData)));
}

QByteArray NameBytes(const GroupData &group)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(group.szName, kNameBytes);
}

QByteArray Pattern(int ch, int seed)
{
    QByteArray record(int(sizeof(OutputData)), '\0');
    // For example, channel 1, seed 2 gives byte 0 as 0+13+62+5 = 80 and byte 1 as 87.
    for (int i = 0; i < record.size(); ++i)
        record[i] = char((i * 7 + ch * 13 + seed * 31 + 5) & 0xFF);
    record[kLockMarkerOffset] = char(LOCK_MARKER_UNLOCKED);
    // Loads clear the link bits; only the kept bit of the flag byte survives them.
    record[kFlagOffset] = char(record[kFlagOffset] & kFlagKeptBit);
    // A delay the device can hold: the delay page shows every channel's, and a
    // byte pair past 20 ms would ask its data-error question on the reload.
    const int delay = (ch * 97 + seed * 13) % (kDelayMax + 1);
    // Low byte first, as a little-endian 16-bit field is laid out. The value is already within
    // kDelayMax, so FitToEditors below leaves it unchanged.
    record[kDelayOffset] = char(delay & 0xFF);
    record[kDelayOffset + 1] = char(delay >> 8);
    // And every other value a file load tests within its field's range.
    auto *rec = reinterpret_cast<OutputData *>(record.data());
    // FitToEditors only changes the EQ, crossover, gain and delay values, so the lock marker and
    // flag byte set above stay as written.
    PresetTest::FitToEditors(*rec);
    return record;
}

void PutOutput(GroupData &group, int ch, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    std::memcpy(&group.output[ch], bytes.constData(), sizeof(OutputData));
}

QByteArray NameField(const QString &name)
{
    // Zero-filled, so any bytes past the written name are zero.
    char field[kNameBytes] = {};
    QStringToBytes(field, kNameFieldWrite, name);
    return QByteArray(field, kNameBytes);
}

QByteArray SimOutput(const SimState &state, int group, int ch)
{
    return state.outputRecord(group, ch);
}

void PutSimOutput(SimState &state, int group, int ch, const QByteArray &bytes)
{
    // Overwrites exactly kOutputSize bytes at the channel's place in the group, so bytes must hold
    // at least that many.
    state.group(group)->replace(SimLayout::kOutputOffset + ch * SimLayout::kOutputSize, SimLayout::kOutputSize,
                                bytes);
}

void PutSimName(SimState &state, int group, const QString &name)
{
    state.group(group)->replace(0, kNameBytes, NameField(name));
}

QByteArray WireName(const QString &name)
{
    return NameField(name).left(SimLayout::kNameWireBytes);
}

}   // namespace PresetUi

namespace PresetUi {
QStringList WithoutStatusReads(const QStringList &frames)
{
    QStringList out;
    for (const QString &f : frames) {
        // Drops every status read and keeps the other frames in their order.
        if (f != QLatin1String("R(9,3,0,0)"))
            out << f;
    }
    return out;
}
}   // namespace PresetUi

namespace PresetUi {

namespace {
// The program's own presenter, whichever is installed now.
MsgPresenter *ProgramPresenter()
{
    // With nothing installed, CurrentMsgPresenter yields the program's own presenter. Whatever was
    // installed before is put back at once.
    MsgPresenter *installed = SetMsgPresenter(nullptr);
    MsgPresenter *program = CurrentMsgPresenter();
    SetMsgPresenter(installed);
    return program;
}
} // namespace

ProgramBoxes::ProgramBoxes(int answerAfterMs)
    : m_nAnswerAfterMs(answerAfterMs)
    , m_pProgram(ProgramPresenter())
{
}

int ProgramBoxes::present(const MsgRequest &request)
{
    // Answered without being recorded or shown.
    if (request.kind == MsgRequest::DataErrorQuestion)
        return DATA_ERROR_IGNORE;
    ScriptedMsgPresenter::present(request);
    // The watch is set up before presenting, because the program presenter runs its own event loop
    // and returns only once the box closes. The list of widgets taken now keeps older boxes from
    // being mistaken for this one.
    AnswerWhenShown(request.text, QApplication::topLevelWidgets());
    return m_pProgram->present(request);
}

// The box the program is about to show: a top-level box that was not there
// before and shows the text.
void ProgramBoxes::AnswerWhenShown(const QString &text, const QList<QWidget *> &before)
{
    WhenBoxShown(text, &m_context, [this, text](QMsgBox *box) {
        // The box may close and delete itself before the delay ends; QPointer then reads null and
        // nothing is clicked.
        const QPointer<QMsgBox> shown(box);
        QTimer::singleShot(m_nAnswerAfterMs, &m_context, [this, shown, text] {
            if (!shown || !shown->isVisible())
                return;
            auto *ok = shown->findChild<QPushButton *>(QStringLiteral("QB_next"));
            if (!ok || !ok->isVisible() || !ok->isEnabled())
                return;
            m_answered << text;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }, before);
}

void WhenBoxShown(const QString &text, QObject *context, std::function<void(QMsgBox *)> act,
                  const QList<QWidget *> &before)
{
    // Whitespace is stripped from both texts, so line breaks added to a box's text do not stop a
    // match.
    const auto unbroken = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // The timer is a child of context, so destroying context also ends the polling.
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, text, before, unbroken, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMsgBox *>(w);
            if (!box || before.contains(w) || !box->isVisible())
                continue;
            const auto *content = box->findChild<QLabel *>(QStringLiteral("QMSG_content"));
            if (!content || unbroken(content->text()) != unbroken(text))
                continue;
            // Deleted later rather than now, since this runs inside the timer's own timeout.
            poll->deleteLater();
            // Once: the act may run an event loop in which the poll would fire again.
            poll->stop();
            act(box);
            return;
        }
    });
    poll->start(1);
}

}   // namespace PresetUi
