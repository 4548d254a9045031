// What checking a long copy costs: 10,000 characters sent in groups of five, copied
// with about 5% errors (characters dropped, added and mistaken, in equal parts), checked
// whole. The least of three tries, in processor time of this thread, so that a busy
// machine skews it less.
#include "practice/copycheck.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

using keyloft::practice::checkCopy;

namespace {

constexpr int kCharacters = 10000;
constexpr double kErrorRate = 0.05;

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main()
{
    std::mt19937 random(20240607u);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const auto randomLetter = [&] { return QChar(u'A' + letter(random)); };

    QString sent;
    QString copy;
    for (int i = 0; i < kCharacters; ++i) {
        const QChar ch = randomLetter();
        sent += ch;
        if (chance(random) >= kErrorRate) {
            copy += ch;
        } else {
            const double kind = chance(random);
            if (kind < 2.0 / 3)
                copy += randomLetter(); // mistaken for another, or one added before it
            if (kind >= 1.0 / 3 && kind < 2.0 / 3)
                copy += ch;
        }
        if (i % 5 == 4) {
            sent += u' ';
            copy += u' ';
        }
    }

    double best = 1e300;
    int correct = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double start = threadMilliseconds();
        correct = checkCopy(sent, copy).charactersCorrect;
        best = std::min(best, threadMilliseconds() - start);
    }
    // Used, so that the check cannot be optimised away.
    if (correct <= 0)
        return 1;
    std::printf("check alignment: %.0f ms for 10,000 characters\n", best);
    return 0;
}
