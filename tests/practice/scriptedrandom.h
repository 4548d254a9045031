#pragma once

#include "practice/randomsource.h"

#include <QList>
#include <QStringList>
#include <random>

// Draws from a script, then from a fixed-seed generator once the script is used
// up, logging every call: "R" for a re-seeding, "d26" for a draw of 26.
class ScriptedRandom final : public keyloft::practice::RandomSource
{
public:
    QList<int> script;
    QStringList log;

    int draw(int n) override
    {
        log << QStringLiteral("d%1").arg(n);
        if (!script.isEmpty())
            return script.takeFirst();
        return std::uniform_int_distribution<int>(0, n - 1)(m_fallback);
    }
    void reseed() override { log << QStringLiteral("R"); }

private:
    std::mt19937 m_fallback{20240601u};
};
