#pragma once

#include <QString>

class Body;
class HelperProcess;

// Whole runs of the engine for the benchmarks, against varlo-server and
// beamline-sim at time scale 0.

// varlo-server on a port of its own with the demo keys, and beamline-sim on
// it at time scale 0; false when either did not come up.
bool startBeamline(HelperProcess *server, HelperProcess *sim);
// The sample configuration sent to port, every changer managing its changes
// alone.
bool writeRunConfig(const QString &path, quint16 port);
// Lines of one element, each at its own holder, no dark measurement, a
// second a point (no time at all at the simulator's time scale 0).
bool writeRunSchedule(const QString &path, int lines);
// Logged in, the measurement program and both changers ready.
bool runReady(Body *body);
// Milliseconds of one whole run pressed with Start; 0 when it was refused
// or failed.
double runOnce(Body *body, int timeoutMs);
