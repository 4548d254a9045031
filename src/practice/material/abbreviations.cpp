#include "practice/material/abbreviations.h"

#include "practice/material/materialtext.h"

namespace keyloft::practice {

const QStringList &Abbreviations::all()
{
    static const QStringList list{
        // Calling, signing and the procedure of an over.
        "CQ", "DE", "K", "KN", "SK", "AR", "BK", "R", "TU", "QRZ", "PSE", "AGN", "RPT",
        // Q codes.
        "QTH", "QSL", "QSO", "QRM", "QRN", "QSB", "QRP", "QRO", "QRS", "QRQ", "QRL", "QRT", "QRV",
        "QRX", "QSY", "QRG", "QSK", "QRU",
        // Reports and greetings.
        "RST", "5NN", "599", "579", "73", "88", "GM", "GA", "GE", "GN", "GL", "GB", "CUL", "CUAGN",
        "BCNU",
        // Words of a contact.
        "TNX", "TKS", "FB", "OM", "YL", "XYL", "UR", "HR", "ES", "FER", "WX", "ANT", "RIG", "PWR",
        "NAME", "OP", "HW", "ABT", "DR", "GUD", "HPE", "SRI", "VY", "WID", "NR", "CFM", "RCVD",
        "INFO", "TEMP", "HI", "TEST", "DX", "CONDX", "SIG", "FREQ", "MNI", "BURO"};
    return list;
}

QString Abbreviations::draw(RandomSource &random, int count, const QString &only)
{
    return drawItems(all(), only, count, random);
}

} // namespace keyloft::practice
