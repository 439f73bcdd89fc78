// Parsing a registry file of N values in one key, and of 4N values, in turns
// so that a busy machine slows both alike. Prints the ratio of the two
// times last and exits non-zero when it is beyond the target.
#include "platform/regfile.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray registryText(int values)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
    text.reserve(qsizetype(values) * 28);
    for (int i = 0; i < values; ++i)
        text += "\"value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 7) + "\"\n";
    return text;
}

double parseMs(const QByteArray &text)
{
    QElapsedTimer t;
    t.start();
    const auto tree = tw::parseRegFile(text);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!tree || !tree->value(tw::HKEY_CURRENT_USER, "Software\\Many", "value0")) {
        std::fprintf(stderr, "bench_registry: the file did not read back\n");
        std::exit(2);
    }
    return ms;
}

} // namespace

int main()
{
    constexpr int kSmall = 100000; // both sizes well beyond the caches
    // Linear work gives 4; memory that no longer fits the caches adds a
    // little; a search per value gives 16.
    constexpr double kTarget = 8.0;
    const QByteArray small = registryText(kSmall), large = registryText(4 * kSmall);
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int round = 0; round < 5; ++round) {
        bestSmall = std::min(bestSmall, parseMs(small));
        bestLarge = std::min(bestLarge, parseMs(large));
    }
    const double ratio = bestLarge / bestSmall;
    std::printf("%d values: %.1f ms, %d values: %.1f ms\n", kSmall, bestSmall, 4 * kSmall, bestLarge);
    std::printf("ratio %.2f (target <= %.1f)\n", ratio, kTarget);
    return ratio <= kTarget ? 0 : 1;
}
