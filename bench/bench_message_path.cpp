// Message path: lines relayed by varlo-server against a minimal relay of the
// benchmark's own; round trips of the program's client to the simulated
// beamline through varlo-server against bare peers through that relay; the
// client's receive rate on a burst against a raw readLine loop.

#include "BenchChild.h"
#include "BurstServer.h"
#include "HelperProcess.h"
#include "LinePeer.h"
#include "LineRelay.h"
#include "Samples.h"

#include "net/AMsg.h"
#include "client/Varlo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString keys = QStringLiteral("config/keys");
constexpr int relayLines = 50000;
constexpr int roundTrips = 200;
// 10,485,760 bytes. The rates divide this by 1e6, so they are in decimal megabytes, while the
// printed burst size divides by 1024 * 1024 and shows 10.
constexpr qint64 burstBytes = 10 * 1024 * 1024;

int serveRelay()
{
    LineRelay relay;
    if (!relay.listen())
        return 1;
    std::printf("listening on 127.0.0.1:%d\n", relay.port());
    // Output to a pipe is buffered in full, so without the flush the parent would not see the port
    // line and its start() would time out.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int serveBurst()
{
    BurstServer burst("Pomrix", burstBytes);
    if (!burst.listen())
        return 1;
    std::printf("listening on 127.0.0.1:%d\n", burst.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Runs this same executable in one of its serving modes, which main() picks by the first argument.
// Returns once the child has printed its port line, so listeningPort() can be read straight
// afterwards.
bool startSelf(HelperProcess *helper, const QString &mode)
{
    return helper->start(QCoreApplication::applicationFilePath(), {mode},
                         QStringLiteral("listening on"));
}

// Lines per second from a to b; a line takes about 70 bytes.
double relayRate(LinePeer &a, LinePeer &b, const QByteArray &from, const QByteArray &to)
{
    int received = 0;
    b.setHandler([&](const QByteArray &) { received++; });
    QByteArray lines;
    // The whole batch is built before the clock starts, so that the cost of formatting it stays
    // out of the rate.
    for (int i = 0; i < relayLines; i++)
        lines
            += from + '>' + to + " SetBlock " + QByteArray::number(i) + " 8684.36 8944.36 0 1 40\n";
    QElapsedTimer clock;
    clock.start();
    a.socket().write(lines);
    // The wait also runs the event loop that writes a's buffer out and reads b's lines in. A
    // timeout gives a rate of 0, which measureRelays() takes as failure.
    if (!waitUntil([&] { return received >= relayLines; }, 60000))
        return 0;
    return relayLines / (clock.nsecsElapsed() / 1e9);
}

struct Latency
{
    Samples median, p99;
};

// Takes the list by value because it sorts it. The list must not be empty: the callers turn away
// the empty result of a timed-out measurement first.
void addRun(Latency *latency, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    latency->median.add(ms.at(ms.size() / 2));
    // The 99th percentile by rank: with 200 round trips, 200 * 0.99 - 1 is index 197, the 198th
    // smallest. The qMax keeps the index at 0 for very short lists.
    latency->p99.add(ms.at(qMax(qsizetype(0), qsizetype(ms.size() * 0.99) - 1)));
}

// Round trips of count requests sent at once; send() sends one.
QList<double> roundTripsOf(int count, const std::function<void()> &send, const int *answers)
{
    QList<double> ms;
    for (int i = 0; i < roundTrips; i++) {
        // Counts from the present total, so answers from earlier measurements do not matter: with
        // 10 seen and count 2, the wait ends at 12. The next batch is not sent until this one is
        // answered.
        const int wanted = *answers + count;
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < count; k++)
            send();
        // One batch without its answers in 5 s drops all times taken so far; the empty list tells
        // the caller that it failed.
        if (!waitUntil([&] { return *answers >= wanted; }, 5000))
            return {};
        ms << clock.nsecsElapsed() / 1e6;
    }
    return ms;
}

// The program's client, logged in to the server at port.
std::unique_ptr<Varlo> loggedInClient(quint16 port, const QString &keyFile)
{
    auto client = std::make_unique<Varlo>();
    client->hostLE->setText(QStringLiteral("127.0.0.1"));
    client->portLE->setText(QString::number(port));
    client->nameOnVarloLE->setText(QStringLiteral("Pomrix"));
    client->keyFileLE->setText(keyFile);
    bool ready = false;
    QObject::connect(client.get(), &Varlo::varloIsReady, [&ready] { ready = true; });
    client->connectToVarlo();
    if (!waitUntil([&] { return ready; }, 5000))
        return nullptr;
    return client;
}

struct Figures
{
    Samples serverRate, relayRate;
    Latency client1, client2, clientMove, bare1, bare2, bareMove;
    Samples clientMBs, rawMBs;
    // Unlike the samples, these two are overwritten by each client burst, so they describe the
    // last run.
    qint64 processed = 0, sent = 0;
};

bool measureRelays(quint16 serverPort, quint16 relayPort, int runs, Figures *f)
{
    LinePeer a(false), b(false), c(true), d(true);
    if (!a.connectTo(serverPort)
        || !a.logIn(QStringLiteral("modeChanger"), keys + "/modeChanger.key")
        || !b.connectTo(serverPort)
        || !b.logIn(QStringLiteral("gasChanger"), keys + "/gasChanger.key")
        || !c.connectTo(relayPort) || !d.connectTo(relayPort))
        return false;
    // The relay takes the first line of a connection as its name, so these must go out before any
    // line to be relayed.
    c.send("c");
    d.send("d");
    // Server and relay are measured in turn within each round, so that the ratios pair figures
    // taken next to each other.
    for (int r = 0; r < runs; r++) {
        f->serverRate.add(relayRate(a, b, "modeChanger", "gasChanger"));
        f->relayRate.add(relayRate(c, d, "c", "d"));
    }
    // A timed-out run adds a rate of 0, so one such run is enough to pull the minimum down and
    // fail the whole measurement.
    return f->serverRate.min() > 0 && f->relayRate.min() > 0;
}

// The bare stand-in of the measurement program: it answers GetBlockNum, and a
// holder move with its answer and, a moment later, the end of the move.
void respond(LinePeer *responder, const QByteArray &line)
{
    if (!line.contains("MoveSHolderTo")) {
        responder->send("Kivrel>Pomrix @GetBlockNum 4");
        return;
    }
    responder->send("Kivrel>Pomrix @MoveSHolderTo Ok:");
    // Pushes the answer out now; the end of the move follows from the timer in a later turn of the
    // event loop, so the two are written separately.
    responder->socket().flush();
    QTimer::singleShot(0, [responder] { responder->send("Kivrel>Pomrix _EvChangerMoving 0"); });
}

bool isEndOfMove(const AMsg &m)
{
    // A parameter other than "0" does not end the move and is not counted.
    return m.msg == QLatin1String("EvChangerMoving") && m.param0 == QLatin1String("0");
}

// Answers (and ends of moves) that the client and the bare peer have seen.
struct Seen
{
    int clientAnswers = 0, bareAnswers = 0, clientMoves = 0, bareMoves = 0;
};

void watch(Varlo *client, LinePeer *bare, Seen *seen)
{
    QObject::connect(client, &Varlo::anyAns, [seen] { seen->clientAnswers++; });
    QObject::connect(client, &Varlo::anyEvent,
                     [seen](const AMsg &m) { seen->clientMoves += isEndOfMove(m) ? 1 : 0; });
    // A holder move raises both counters: its "@MoveSHolderTo Ok:" line counts as an answer, its
    // event line as a move. The measurements therefore wait on the counter that fits the request.
    bare->setHandler([seen](const QByteArray &line) {
        (line.contains("_EvChangerMoving") ? seen->bareMoves : seen->bareAnswers)++;
    });
}

// Each request is handed to the network at once, as a tick of the engine does.
bool measureRequests(Varlo *client, LinePeer *bare, Seen *seen, Figures *f)
{
    const auto clientSend = [client] {
        client->sendCmd(QString(), QStringLiteral("Kivrel"), QStringLiteral("GetBlockNum"));
        client->flush();
    };
    const auto bareSend = [bare] {
        bare->send("Pomrix>Kivrel GetBlockNum");
        bare->socket().flush();
    };
    // One request at a time, then two back to back, where the time runs until both answers are in.
    for (int count : {1, 2}) {
        const QList<double> c = roundTripsOf(count, clientSend, &seen->clientAnswers);
        const QList<double> b = roundTripsOf(count, bareSend, &seen->bareAnswers);
        if (c.isEmpty() || b.isEmpty())
            return false;
        addRun(count == 1 ? &f->client1 : &f->client2, c);
        addRun(count == 1 ? &f->bare1 : &f->bare2, b);
    }
    return true;
}

bool measureMoves(Varlo *client, LinePeer *bare, Seen *seen, Figures *f)
{
    // Static, so the numbering goes on across runs. The holder cycles through 1 to 5: a count of 1
    // asks for holder 2, 4 for 5, and 5 for 1, so two moves in a row never name the same holder.
    // The bare peer can keep asking for holder 1, as respond() ignores the number.
    static int holder = 0;
    const auto clientMove = [client] {
        client->sendCmd(QString(), QStringLiteral("Kivrel"),
                        QStringLiteral("MoveSHolderTo %1").arg(++holder % 5 + 1));
        client->flush();
    };
    const auto bareMove = [bare] {
        bare->send("Pomrix>Kivrel MoveSHolderTo 1");
        bare->socket().flush();
    };
    // Waits for the end of the move and not for its answer, so the time covers both messages.
    const QList<double> c = roundTripsOf(1, clientMove, &seen->clientMoves);
    const QList<double> b = roundTripsOf(1, bareMove, &seen->bareMoves);
    if (c.isEmpty() || b.isEmpty())
        return false;
    addRun(&f->clientMove, c);
    addRun(&f->bareMove, b);
    return true;
}

bool measureRoundTrips(quint16 serverPort, quint16 relayPort, int runs, Figures *f)
{
    const std::unique_ptr<Varlo> client = loggedInClient(serverPort, keys + "/Pomrix.key");
    LinePeer bare(true), responder(true);
    if (!client || !bare.connectTo(relayPort) || !responder.connectTo(relayPort))
        return false;
    Seen seen;
    watch(client.get(), &bare, &seen);
    client->sendCmd(QString(), QStringLiteral("System"), QStringLiteral("flgon Kivrel"));
    // These names are what the relay routes by: requests go to "Kivrel" and respond() addresses
    // its lines to "Pomrix". Each must be the first line on its connection.
    bare.send("Pomrix");
    responder.send("Kivrel");
    responder.setHandler([&responder](const QByteArray &line) { respond(&responder, line); });
    for (int r = 0; r < runs; r++) {
        if (!measureRequests(client.get(), &bare, &seen, f)
            || !measureMoves(client.get(), &bare, &seen, f))
            return false;
    }
    return true;
}

// MB/s of the program's client on the burst; every line must reach it.
double clientBurst(quint16 port, Figures *f)
{
    // Never listens: the real burst comes from the helper process, and this object, built with the
    // same arguments, just tells how many lines that burst has.
    const BurstServer shape("Pomrix", burstBytes);
    QElapsedTimer clock;
    qint64 events = 0;
    bool ended = false;
    auto client = std::make_unique<Varlo>();
    client->hostLE->setText(QStringLiteral("127.0.0.1"));
    client->portLE->setText(QString::number(port));
    client->nameOnVarloLE->setText(QStringLiteral("Pomrix"));
    client->keyFileLE->setText(keys + "/Pomrix.key");
    // Starting the clock here leaves connecting and logging in out of the rate.
    QObject::connect(client.get(), &Varlo::varloIsReady, [&clock] { clock.start(); });
    QObject::connect(client.get(), &Varlo::anyEvent, [&](const AMsg &m) {
        // Counts every event, the closing one included; parent() compares the total with the
        // number of lines sent.
        events++;
        ended = ended || m.msg == QLatin1String(BurstServer::endWord);
    });
    client->connectToVarlo();
    if (!waitUntil([&] { return ended; }, 120000))
        return 0;
    const double seconds = clock.nsecsElapsed() / 1e9;
    f->processed = events;
    f->sent = shape.lineCount();
    // For example, a burst received in 2 s gives 10.48576 / 2, about 5.24 MB/s.
    return burstBytes / 1e6 / seconds;
}

// MB/s of a socket read line by line and nothing else.
double rawBurst(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return 0;
    QElapsedTimer clock;
    int stage = 0;
    bool ended = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        // One readyRead may stand for many lines, so all complete ones are taken; a partial line
        // stays in the socket until its rest arrives.
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine();
            if (stage == 0)
                socket.write("Pomrix key\n");
            else if (stage == 1)
                clock.start();
            else
                ended = ended || line.contains(BurstServer::endWord);
            // Stays at 2 once the login is over, however many lines follow.
            stage = qMin(stage + 1, 2);
        }
    });
    if (!waitUntil([&] { return ended; }, 120000))
        return 0;
    return burstBytes / 1e6 / (clock.nsecsElapsed() / 1e9);
}

bool measureBursts(int runs, Figures *f)
{
    // The sender runs in a process of its own, so its work does not share the event loop of the
    // receiver being measured. It serves all the runs, client and raw loop in turn.
    HelperProcess burst;
    if (!startSelf(&burst, QStringLiteral("--burst")))
        return false;
    for (int r = 0; r < runs; r++) {
        f->clientMBs.add(clientBurst(burst.listeningPort(), f));
        f->rawMBs.add(rawBurst(burst.listeningPort()));
    }
    return f->clientMBs.min() > 0 && f->rawMBs.min() > 0;
}

void printLatency(const char *what, const Latency &client, const Latency &bare)
{
    std::printf("  round trip, %s\n", what);
    std::printf("    client, varlo-server, beamline-sim  median %s ms   p99 %s ms\n",
                qPrintable(client.median.text(3)), qPrintable(client.p99.text(3)));
    std::printf("    bare peers, own relay               median %s ms   p99 %s ms\n",
                qPrintable(bare.median.text(3)), qPrintable(bare.p99.text(3)));
    // Divides run by run and then takes the median of the quotients, which can differ from the
    // quotient of the two medians printed above.
    std::printf("    ratio per run                       median %s   p99 %s\n",
                qPrintable(Samples::ratios(client.median, bare.median).text(2)),
                qPrintable(Samples::ratios(client.p99, bare.p99).text(2)));
}

void print(const Figures &f, int runs)
{
    std::printf("Message path, median [min .. max] of %d runs\n", runs);
    std::printf("  relay throughput (%d lines)\n", relayLines);
    std::printf("    varlo-server   %s lines/s\n", qPrintable(f.serverRate.text(0)));
    std::printf("    own relay      %s lines/s\n", qPrintable(f.relayRate.text(0)));
    std::printf("    ratio          %s (per run)\n",
                qPrintable(Samples::ratios(f.serverRate, f.relayRate).text(2)));
    printLatency("one request", f.client1, f.bare1);
    printLatency("two requests sent back to back", f.client2, f.bare2);
    printLatency("a holder move: its answer, then the end of the move", f.clientMove, f.bareMove);
    std::printf("  receive rate on a %lld MB burst\n", burstBytes / (1024 * 1024));
    std::printf("    client              %s MB/s, lines processed %lld of %lld\n",
                qPrintable(f.clientMBs.text(1)), f.processed, f.sent);
    std::printf("    raw readLine loop   %s MB/s\n", qPrintable(f.rawMBs.text(1)));
    std::printf("target: client at least 0.3 x the raw loop, per run: %s x\n",
                qPrintable(Samples::ratios(f.clientMBs, f.rawMBs).text(2)));
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args);
    HelperProcess server, relay, sim;
    // Port 0 lets the system pick a free port, which is read back from the server's output line
    // below.
    if (!server.start(QStringLiteral(VARLO_SERVER_PATH),
                      {"--address", "127.0.0.1", "--port", "0", "--keys", keys},
                      QStringLiteral("listening on"))
        || !startSelf(&relay, QStringLiteral("--relay")))
        return 1;
    const quint16 port = server.listeningPort();
    // Has to come after the server, whose port it is given. The wait for its ready line matters
    // because the client's round trips are answered by it.
    if (!sim.start(QStringLiteral(BEAMLINE_SIM_PATH),
                   {"--host", "127.0.0.1", "--port", QString::number(port), "--keys", keys,
                    "--no-optics", "--no-gas", "--time-scale", "0"},
                   QStringLiteral("beamline ready")))
        return 1;
    Figures f;
    // The measurements run in this order and stop at the first failure, in which case no figures
    // are printed.
    if (!measureRelays(port, relay.listeningPort(), runs, &f)
        || !measureRoundTrips(port, relay.listeningPort(), runs, &f) || !measureBursts(runs, &f)) {
        std::fprintf(stderr, "message path: a measurement failed\n");
        return 1;
    }
    print(f, runs);
    // The figures are printed even when lines are missing, but the exit code is then 1, so a
    // calling script can tell.
    return f.processed == f.sent ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The serving modes are how startSelf() uses this program. They come after the QApplication is
    // built, since their servers and event loop need it.
    if (args.value(0) == QLatin1String("--relay"))
        return serveRelay();
    if (args.value(0) == QLatin1String("--burst"))
        return serveBurst();
    return parent(args);
}
