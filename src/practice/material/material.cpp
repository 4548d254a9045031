#include "practice/material/material.h"

#include "practice/material/abbreviations.h"
#include "practice/material/callsignmaker.h"
#include "practice/material/commonwords.h"
#include "practice/material/materialtext.h"
#include "practice/material/qsotext.h"
#include "practice/material/seededrandom.h"

#include <algorithm>

namespace keyloft::practice {

bool canRestrict(MaterialKind kind)
{
    return kind == MaterialKind::Words || kind == MaterialKind::Abbreviations;
}

Material makeMaterial(const MaterialRequest &request)
{
    SeededRandom random(request.seed);
    const int amount =
        std::clamp(request.amount, MaterialRequest::kMinAmount, MaterialRequest::kMaxAmount);
    const QString only = canRestrict(request.kind) ? request.onlyCharacters : QString();
    Material material;
    switch (request.kind) {
    case MaterialKind::Words:
        material.text = CommonWords::draw(random, amount, request.wordListSize, only);
        if (material.text.isEmpty())
            material.error = QStringLiteral("No word of the first %1 is made only of %2")
                                 .arg(request.wordListSize)
                                 .arg(only);
        break;
    case MaterialKind::Abbreviations:
        material.text = Abbreviations::draw(random, amount, only);
        if (material.text.isEmpty())
            material.error = QStringLiteral("No abbreviation is made only of %1").arg(only);
        break;
    case MaterialKind::Callsigns: {
        QStringList calls;
        CallsignMaker maker(random);
        for (int i = 0; i < amount; ++i) {
            calls.append(request.ownCallsigns.isEmpty() ? maker.next().text()
                                                        : request.ownCallsigns.at(random.draw(
                                                              int(request.ownCallsigns.size()))));
        }
        material.text = joinItems(calls);
        break;
    }
    case MaterialKind::Qso:
        material.text = QsoText::draw(random, amount);
        break;
    case MaterialKind::Contest:
        material.text = ContestExchange::draw(random, amount, request.contestStyle);
        break;
    }
    return material;
}

} // namespace keyloft::practice
