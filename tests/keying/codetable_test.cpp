#include "keying/codetable.h"

#include <QTest>
#include <map>
#include <string>

using keyloft::keying::lookupMorse;
using keyloft::keying::MorseCode;

namespace {

// The Morse table as published for the program: code -> elements ("" = word break).
const std::map<char16_t, std::string> &expectedTable()
{
    static const std::map<char16_t, std::string> table{
        {10, ""},       {13, ""},       {32, ""},       {34, ".-..-."}, {39, ".----."},
        {44, "--..--"}, {45, "-....-"}, {46, ".-.-.-"}, {47, "-..-."},  {48, "-----"},
        {49, ".----"},  {50, "..---"},  {51, "...--"},  {52, "....-"},  {53, "....."},
        {54, "-...."},  {55, "--..."},  {56, "---.."},  {57, "----."},  {58, "---..."},
        {61, "-...-"},  {63, "..--.."}, {64, ".--.-."}, {65, ".-"},     {66, "-..."},
        {67, "-.-."},   {68, "-.."},    {69, "."},      {70, "..-."},   {71, "--."},
        {72, "...."},   {73, ".."},     {74, ".---"},   {75, "-.-"},    {76, ".-.."},
        {77, "--"},     {78, "-."},     {79, "---"},    {80, ".--."},   {81, "--.-"},
        {82, ".-."},    {83, "..."},    {84, "-"},      {85, "..-"},    {86, "...-"},
        {87, ".--"},    {88, "-..-"},   {89, "-.--"},   {90, "--.."},   {193, ".--.-"},
        {196, ".-.-"},  {197, ".--.-"}, {201, "..-.."}, {209, "--.--"}, {214, "---."},
        {220, "..--"},
    };
    return table;
}

} // namespace

class CodeTableTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCode_matchesPublishedTable()
    {
        QCOMPARE(expectedTable().size(), std::size_t{56});
        for (int code = 0; code <= 0xFFFF; ++code) {
            const auto ch = static_cast<char16_t>(code);
            const MorseCode got = lookupMorse(ch);
            const auto it = expectedTable().find(ch);
            if (it == expectedTable().end()) {
                QVERIFY2(got.kind == MorseCode::Kind::Silent, qPrintable(QString::number(code)));
            } else if (it->second.empty()) {
                QVERIFY2(got.kind == MorseCode::Kind::WordBreak, qPrintable(QString::number(code)));
            } else {
                QVERIFY2(got.kind == MorseCode::Kind::Elements, qPrintable(QString::number(code)));
                QCOMPARE(std::string(got.elements), it->second);
            }
        }
    }

    void lowerCaseTabAndExclamation_areSilent_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("a") << int('a');
        QTest::newRow("z") << int('z');
        QTest::newRow("tab") << 9;
        QTest::newRow("!") << int('!');
        QTest::newRow("a diaeresis 228") << 228;
        QTest::newRow("NUL") << 0;
        QTest::newRow("code 255+193") << (256 + 193); // high byte must not alias Á
    }
    void lowerCaseTabAndExclamation_areSilent()
    {
        QFETCH(int, code);
        QVERIFY(lookupMorse(static_cast<char16_t>(code)).kind == MorseCode::Kind::Silent);
    }
};

QTEST_APPLESS_MAIN(CodeTableTest)
#include "codetable_test.moc"
