/*
 * Works out the blocks of a schedule line as they are sent and the points measured within them.
 * Both the commands and the points start from of(), so they rest on the same rounded texts.
 * withPoints() then divides each block into steps and converts each position to an energy, using a
 * crystal spacing recovered from the line itself.
 */
#include "schedule/BlockPoints.h"

#include "app/TextUtils.h"
#include "schedule/ScheduleLine.h"
#include "xray/Units.h"

#include <cmath>

namespace {

// 2 m_e / hbar^2 in 1/(eV A^2).
constexpr double waveFactor = 0.2625;

// The spacing (A) the line's angles were shown with, from its first block:
// an angle converts with its own line's crystal, whatever was chosen last.
double spacingOf(const ScheduleLine &line)
{
    if (line.blocks.isEmpty())
        return units.d;
    const ScheduleLine::Block &first = line.blocks.first();
    const double s = std::sin(first.start * units.pi / 180);
    // Without a positive energy and sine the division below would give no usable spacing, so the
    // current crystal's is taken.
    if (first.startEv <= 0 || s <= 0)
        return units.d;
    // Bragg's law solved for the spacing: at 30 degrees the sine is 0.5, so the result is hcEV /
    // startEv.
    return units.hcEV / (2 * first.startEv * s);
}

} // namespace

QList<BlockPoints::Block> BlockPoints::of(const ScheduleLine &line)
{
    QList<Block> blocks;
    blocks.reserve(line.blocks.size());
    for (int i = 0; i < line.blocks.size(); i++) {
        const ScheduleLine::Block &b = line.blocks.at(i);
        Block block;
        block.startText = numberText(b.start);
        block.endText = numberText(b.end);
        block.timeText = numberText(line.measTime(i));
        block.pointsText = numberText(b.points);
        // Read back from the text rather than copied from b, so that digits lost in the text are
        // missing here too.
        block.start = block.startText.toDouble();
        block.end = block.endText.toDouble();
        block.seconds = block.timeText.toDouble();
        block.points = b.points;
        blocks.append(block);
    }
    return blocks;
}

QStringList BlockPoints::commands(const ScheduleLine &line)
{
    const QList<Block> blocks = of(line);
    QStringList sent;
    sent << QStringLiteral("SetBlockUnit %1").arg(line.unit)
         << QStringLiteral("SetBlockNum %1").arg(blocks.size());
    for (int i = 0; i < blocks.size(); i++) {
        const Block &b = blocks.at(i);
        sent << QStringLiteral("SetBlock %1 %2 %3 %4 %5 %6")
                    .arg(QString::number(i), b.startText, b.endText, QString::number(0), b.timeText,
                         b.pointsText);
    }
    return sent;
}

bool BlockPoints::withPoints(const ScheduleLine &line, QList<Block> *blocks, QString *why)
{
    *blocks = of(line);
    if (blocks->isEmpty()) {
        *why = tr("The line has no block.");
        return false;
    }
    const double d = spacingOf(line);
    for (int i = 0; i < blocks->size(); i++) {
        Block &b = (*blocks)[i];
        // Also keeps the step below from dividing by 0. After a failure *blocks stays partly
        // filled.
        if (b.points <= 0) {
            *why = tr("Block %1 has no point.").arg(i + 1);
            return false;
        }
        const bool last = i == blocks->size() - 1;
        const int n = b.points + (last ? 1 : 0);
        b.positions.reserve(n);
        b.energies.reserve(n);
        const double step = (b.end - b.start) / b.points;
        for (int j = 0; j < n; j++) {
            // From 0 to 10 with 5 points the step is 2: positions 0, 2, 4, 6, 8, and 10 only in
            // the last block. That one is taken from b.end itself, so rounding in the steps can't
            // shift it.
            const double x = j == b.points ? b.end : b.start + j * step;
            const double keV = units.toKeV(line.unit, x, d);
            if (!std::isfinite(keV) || keV <= 0) {
                *why = tr("Block %1 reaches %2 %3, which is no energy.")
                           .arg(i + 1)
                           .arg(numberText(x), Units::unitNames().value(line.unit));
                return false;
            }
            b.positions.append(x);
            b.energies.append(keV * 1000);
        }
    }
    return true;
}

double BlockPoints::waveNumber(double eV, double edgeEV)
{
    // 100 eV above the edge gives sqrt(26.25), about 5.12. The test also keeps a negative value
    // out of the root.
    return eV > edgeEV ? std::sqrt(waveFactor * (eV - edgeEV)) : 0;
}

int BlockPoints::pointCount(const QList<Block> &blocks)
{
    int n = 0;
    // Counts the positions, which only withPoints() fills; blocks straight from of() give 0.
    for (const Block &b : blocks)
        n += int(b.positions.size());
    return n;
}
