/*
 * Collects the timing errors of judged presses and works out their mean and spread without keeping
 * the presses. Add files each error under a bin and adds it to running sums; Merge and Since add
 * and subtract those same totals field by field.
 */
#include "content/RunSummary.h"

#include <cmath>

namespace content {

int TimingHistogram::BinOf(double errorMs) {
    // An error of 12.5 gives 262.5 / 10 = 26.25, so bin 26; 250 gives 50 and lands in bin 49. Both
    // bounds are tested before the cast, as converting an out-of-range double to int is undefined.
    const double bin = std::floor((errorMs - kLowMs) / kBinMs);
    if (!(bin > 0)) return 0;  // and not a number
    if (bin >= kBins - 1) return kBins - 1;
    return static_cast<int>(bin);
}

void TimingHistogram::Add(double errorMs, int grade) {
    if (!std::isfinite(errorMs)) return;
    const auto bin = static_cast<std::size_t>(BinOf(errorMs));
    ++counts[bin];
    if (grade >= 0 && grade < 4) ++gradeCounts[bin][static_cast<std::size_t>(grade)];
    ++count;
    sumMs += errorMs;
    sumSquaresMs += errorMs * errorMs;
}

void TimingHistogram::Merge(const TimingHistogram& other) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] += other.counts[i];
        for (std::size_t g = 0; g < 4; ++g) gradeCounts[i][g] += other.gradeCounts[i][g];
    }
    count += other.count;
    sumMs += other.sumMs;
    sumSquaresMs += other.sumSquaresMs;
}

TimingHistogram TimingHistogram::Since(const TimingHistogram& earlier) const {
    TimingHistogram since = *this;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        since.counts[i] -= earlier.counts[i];
        for (std::size_t g = 0; g < 4; ++g) since.gradeCounts[i][g] -= earlier.gradeCounts[i][g];
    }
    since.count -= earlier.count;
    since.sumMs -= earlier.sumMs;
    since.sumSquaresMs -= earlier.sumSquaresMs;
    return since;
}

double TimingHistogram::MeanMs() const { return count > 0 ? sumMs / count : 0.0; }

double TimingHistogram::SpreadMs() const {
    if (count < 2) return 0.0;
    const double mean = MeanMs();
    // Mean of the squares less the square of the mean: errors 10 and 20 give 250 - 225 = 25, a
    // spread of 5. Rounding can leave a tiny negative for equal errors, which the next line turns
    // into 0.
    const double variance = sumSquaresMs / count - mean * mean;
    return variance > 0 ? std::sqrt(variance) : 0.0;
}

}  // namespace content
