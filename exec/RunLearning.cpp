/*
 * Learns how far the real times of schedule lines stand from the expected ones, as one factor for
 * each of four slots. observe() hands both parts of a line to learn(), which adds them to the
 * run's sums, and factor() turns the sums and the kept figures into the present factor. keep()
 * stores the factors under the settings group that setBeamline() chose, and readKept() loads them
 * from there.
 */
#include "exec/RunLearning.h"

#include <QSettings>
#include <QUrl>

#include <cmath>

namespace {

// A factor outside these bounds comes from a broken clock, not a beamline.
constexpr double minFactor = 1e-4;
constexpr double maxFactor = 1e4;

bool usable(double x)
{
    return std::isfinite(x) && x > 0;
}

} // namespace

RunLearning::RunLearning(QSettings *settings)
    : m_settings(settings)
{
    readKept();
}

RunLearning::~RunLearning()
{
    keep();
}

void RunLearning::setBeamline(const QString &name)
{
    // The name is any text (an address, a port): as one settings key.
    const QString group = name.isEmpty()
        ? QStringLiteral("RunPlanner/")
        : QStringLiteral("RunPlanner/%1/").arg(QString::fromLatin1(QUrl::toPercentEncoding(name)));
    if (group == m_group)
        return;
    // Has to come before m_group changes: key() builds on it, and the old beamline's unwritten
    // factors would land under the new one's keys.
    keep();
    m_group = group;
    // readKept() leaves a slot alone when the settings hold no usable figure for it, so the old
    // beamline's figures are cleared first.
    for (int i = 0; i < Slots; i++) {
        m_kept[i] = 1;
        m_run[i] = Sums();
    }
    readKept();
}

void RunLearning::readKept()
{
    if (!m_settings)
        return;
    for (int i = 0; i < Slots; i++) {
        bool ok = false;
        // A missing or unreadable value leaves the factor as it is; a readable one is clamped, so
        // 50000 becomes 10000.
        const double f = m_settings->value(key(i)).toDouble(&ok);
        if (ok && usable(f))
            m_kept[i] = qBound(minFactor, f, maxFactor);
    }
}

double RunLearning::measurementFactor(LineDuration::ScanKind kind) const
{
    return factor(measurementSlot(kind));
}

double RunLearning::preparationFactor(bool modeChange) const
{
    return factor(preparationSlot(modeChange));
}

void RunLearning::beginRun()
{
    for (int i = 0; i < Slots; i++) {
        m_kept[i] = factor(Slot(i));
        m_run[i] = Sums();
    }
}

void RunLearning::observe(LineDuration::ScanKind kind, bool modeChange, double expectedMeasurement,
                          double observedMeasurement, double expectedPreparation,
                          double observedPreparation)
{
    learn(measurementSlot(kind), expectedMeasurement, observedMeasurement);
    learn(preparationSlot(modeChange), expectedPreparation, observedPreparation);
}

void RunLearning::forget()
{
    for (int i = 0; i < Slots; i++) {
        m_kept[i] = 1;
        m_run[i] = Sums();
        m_unwritten[i] = false;
        if (m_settings)
            m_settings->setValue(key(i), 1.0);
    }
}

void RunLearning::keep()
{
    if (!m_settings)
        return;
    for (int i = 0; i < Slots; i++) {
        // m_kept stays untouched, as factor() measures the partner's move against it for the rest
        // of the run.
        if (m_unwritten[i])
            m_settings->setValue(key(i), factor(Slot(i)));
        m_unwritten[i] = false;
    }
    m_lastWrite.start();
}

RunLearning::Slot RunLearning::measurementSlot(LineDuration::ScanKind kind)
{
    return kind == LineDuration::Step ? StepSlot : QuickSlot;
}

RunLearning::Slot RunLearning::preparationSlot(bool modeChange)
{
    return modeChange ? ChangeSlot : MoveSlot;
}

RunLearning::Slot RunLearning::partner(Slot slot)
{
    static const Slot partners[Slots] = {StepSlot, QuickSlot, MoveSlot, ChangeSlot};
    return partners[slot];
}

QString RunLearning::key(int slot) const
{
    // In the order of enum Slot, as is the table in partner(); a slot moved in one place only
    // would load another slot's figure.
    static const char *const names[Slots]
        = {"quickFactor", "stepFactor", "changeFactor", "moveFactor"};
    return m_group + QLatin1String(names[slot]);
}

double RunLearning::factor(Slot slot) const
{
    const auto ratio = [this](Slot s) { return m_run[s].observed / m_run[s].expected; };
    // With 2 kept for quick and 3 for step, quick lines of 100 s expected and 400 s observed give
    // quick 4 and step 3 * 4 / 2 = 6. The divisor is never 0, since kept figures are 1 or clamped.
    double f = m_kept[slot];
    if (m_run[slot].expected > 0)
        f = ratio(slot);
    else if (m_run[partner(slot)].expected > 0)
        f = m_kept[slot] * ratio(partner(slot)) / m_kept[partner(slot)];
    return qBound(minFactor, f, maxFactor);
}

void RunLearning::learn(Slot slot, double expected, double observed)
{
    if (!usable(expected) || !usable(observed))
        return;
    m_run[slot].expected += expected;
    m_run[slot].observed += observed;
    // The partner's figure moves with this one until it has a line of its own.
    m_unwritten[slot] = m_unwritten[partner(slot)] = true;
    if (!m_lastWrite.isValid() || m_lastWrite.hasExpired(writeGapMs))
        keep();
}
