/*
 * Sets up and times whole engine runs against helper processes. The server and simulator are
 * started first, then the configuration is written with the server's port, and a schedule is
 * written for the run. Once runReady holds, runOnce presses the button and waits for the engine's
 * finished signal. The paths to the keys and the included configuration are relative, so the
 * working directory matters.
 */
#include "EngineRun.h"

#include "HelperProcess.h"
#include "LinePeer.h"

#include "client/ConnectStat.h"
#include "client/Varlo.h"
#include "exec/Exec.h"
#include "ui/Body.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>

bool startBeamline(HelperProcess *server, HelperProcess *sim)
{
    const QString keys = QStringLiteral("config/keys");
    // Port 0 lets the server take a free port. It must be up first, since the simulator is given
    // the port read from its output. If the simulator fails, the server is left running for the
    // caller to stop.
    if (!server->start(QStringLiteral(VARLO_SERVER_PATH),
                       {"--address", "127.0.0.1", "--port", "0", "--keys", keys},
                       QStringLiteral("listening on")))
        return false;
    return sim->start(QStringLiteral(BEAMLINE_SIM_PATH),
                      {"--host", "127.0.0.1", "--port", QString::number(server->listeningPort()),
                       "--keys", keys, "--time-scale", "0"},
                      QStringLiteral("beamline ready"));
}

bool writeRunConfig(const QString &path, quint16 port)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "INCLUDE config/orvidian.cfg\n"
        << "VARLO_IP 127.0.0.1\nVARLO_PORT " << port << '\n'
        << "GAS_MODE_CHANGER_MANAGE_ALL 1\n";
    return true;
}

bool writeRunSchedule(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (int i = 1; i <= lines; i++)
        out << i << ",S" << i << ",bench,,bench-" << i
            << ".dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,MyBlock.prm,1,1,eV\n";
    return true;
}

bool runReady(Body *body)
{
    Exec *exec = body->engine();
    return body->client()->connectStat()->state() == ConnectStat::Connected
        && exec->flags()->targetReady() && exec->flags()->optics()->isReady()
        && exec->flags()->gas()->isReady();
}

double runOnce(Body *body, int timeoutMs)
{
    bool done = false;
    bool ok = false;
    // Connected before the click, so that an end signalled during it is not missed.
    const auto watch = QObject::connect(body->engine(), &Exec::finished, [&](bool fine) {
        done = true;
        ok = fine;
    });
    QElapsedTimer clock;
    clock.start();
    body->Go->click();
    // A refused start leaves the engine not running, and the wait is skipped instead of lasting
    // the whole timeout.
    const bool ended = body->engine()->isRunning() && waitUntil([&] { return done; }, timeoutMs);
    const double ms = clock.nsecsElapsed() / 1e6;
    // The handler refers to local variables, so it must be gone before this function returns.
    QObject::disconnect(watch);
    return ended && ok ? ms : 0;
}
