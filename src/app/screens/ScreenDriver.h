#pragma once

#include "app/screens/ScreenScene.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <vector>

// Runs the registered scenes on the main dialog, one step per tick of its
// own timer: every step returns to the event loop, so the tool keeps going
// inside a menu's or a dialog's own loop and can shoot and close it.
class ScreenDriver : public QObject, public SceneContext
{
    Q_OBJECT

public:
    struct Scene
    {
        QString name;
        ScreenSceneFunction function;
    };
    // Every registered scene, in name order.
    static std::vector<Scene> RegisteredScenes();

    ScreenDriver(Tovrin *mainDlg, std::vector<Scene> scenes, QString outputDir);

    void start();

    Tovrin *mainDialog() const override { return m_pMainDlg; }
    void click(QAbstractButton *button) override;
    void clickLater(QAbstractButton *button) override;
    void readyWhen(std::function<bool()> condition) override;
    void fail(const QString &why) override;

private:
    enum class Step { WaitLink, SetUp, WaitReady, Settle, WaitClosed, Done };

    void tick();
    void waitLink();
    void setUpScene();
    void runScene();
    void waitReady();
    void settle();
    void waitClosed();
    void nextScene();
    void finish(int code);

    bool IsLinkReady() const;
    static QPoint PointerPark();
    void parkPointer();
    bool IsPointerParked() const;
    bool IsSceneReady() const;
    bool IsEveryNewWindowExposed() const;
    bool IsEverythingClosed() const;
    void shoot();
    void closeOpened();
    void enter(Step step);
    bool timedOut(int limitMs) const;
    void sceneFailed(const QString &why);
    const Scene &current() const { return m_scenes.at(m_nScene); }

    QPointer<Tovrin> m_pMainDlg;
    std::vector<Scene> m_scenes;
    QString m_strOutputDir;
    QTimer m_tick;
    QElapsedTimer m_stepClock;
    Step m_step = Step::WaitLink;
    size_t m_nScene = 0;
    bool m_bSetUpReturned = false;
    std::vector<std::function<bool()>> m_conditions;
    QSet<QWidget *> m_windowsBefore;
    QStringList m_failures;
    QString m_strSceneFailure;
};
