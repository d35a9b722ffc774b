#pragma once

#include "exec/LineDuration.h"

#include <QElapsedTimer>
#include <QString>

class QSettings;

// Learned time figures of the run planner. A line's time has two parts: its
// preparation (mode changes, moves, dark measurement, commands) up to the
// start of its measurement, and the measurement. Each part has factors
// between what lines really took and what was expected for them: the
// measurement for quick and for step scans (their dead times differ), the
// preparation for lines that change a mode and for lines that only move
// (a mode change is a work of its own and dominates the lines it is in).
//
// Within a run a factor is the sum of the observed times of the run's lines
// over the sum of their expected times, so one line already brings the
// estimate of the lines like it to the beamline's pace (or a simulation's
// time scale), and later lines even out the noise. A factor the run has no
// line for yet is the one kept from the last run, scaled by how far its
// partner (quick and step, change and move) has moved from its own kept
// figure in this run: a run at another pace changes both alike.
class RunLearning
{
public:
    // The figures are kept in settings (not owned) under "RunPlanner/";
    // nullptr keeps them for this session only.
    explicit RunLearning(QSettings *settings = nullptr);
    ~RunLearning();
    RunLearning(const RunLearning &) = delete;
    RunLearning &operator=(const RunLearning &) = delete;

    // The beamline the figures are of (the message server and the
    // measurement program, say): each keeps its own, so that a simulation's
    // pace never enters a real beamline's estimate. Its kept figures replace
    // the present ones; an empty name is the figures of no beamline in
    // particular.
    void setBeamline(const QString &name);

    double measurementFactor(LineDuration::ScanKind kind) const;
    double preparationFactor(bool modeChange) const;
    // A new run: its lines set the pace afresh.
    void beginRun();
    // One line: expected and observed seconds of its measurement and of its
    // preparation. A part whose figures are not both above 0 is passed over.
    void observe(LineDuration::ScanKind kind, bool modeChange, double expectedMeasurement,
                 double observedMeasurement, double expectedPreparation,
                 double observedPreparation);
    // Back to the factors 1, in the settings too.
    void forget();
    // Writes what was learned since the last write. Lines that end within
    // writeGapMs of a write are written together later (each write is a
    // settings file written and locked), at the latest by this call (at a
    // run's end) or when the figures are destroyed.
    void keep();
    static constexpr qint64 writeGapMs = 30000;

private:
    enum Slot { QuickSlot, StepSlot, ChangeSlot, MoveSlot, Slots };

    struct Sums
    {
        double expected = 0;
        double observed = 0;
    };

    static Slot measurementSlot(LineDuration::ScanKind kind);
    static Slot preparationSlot(bool modeChange);
    static Slot partner(Slot slot);
    QString key(int slot) const;
    void readKept();
    double factor(Slot slot) const;
    void learn(Slot slot, double expected, double observed);

    QSettings *m_settings = nullptr;
    QString m_group = QStringLiteral("RunPlanner/");
    double m_kept[Slots] = {1, 1, 1, 1}; // as the run began
    Sums m_run[Slots];
    bool m_unwritten[Slots] = {};
    QElapsedTimer m_lastWrite;
};
