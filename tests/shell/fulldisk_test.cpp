// Files replaced on a full disk: the old file must survive whole. The disk is made
// "full" for a child process by a file size limit (RLIMIT_FSIZE), which fails a write
// beyond it with EFBIG as a full disk fails it with ENOSPC.
#include "shell/historyfile.h"
#include "shell/inifile.h"
#include "shell/textfile.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testfiles::readFile;
using testfiles::writeFile;

namespace {

// Runs save in a child whose files may not grow beyond limit bytes; true when save
// reported success there.
bool savedUnderLimit(rlim_t limit, const std::function<bool()> &save)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void replacingFails_oldFileKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("settings file") << "settings";
        QTest::newRow("history file") << "history";
    }

    void replacingFails_oldFileKept()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file"));
        // The old file fits under the limit, the new one does not; it is smaller than
        // the file's write buffer, so the failure comes only when the buffer is flushed.
        QByteArray old = "[Morse]\r\nFreq=750\r\n";
        QVERIFY(writeFile(path, old));
        const QByteArray large(8000, 'x');
        const std::function<bool()> save = [&]() -> bool {
            if (kind == QLatin1String("text"))
                return keyloft::shell::saveTextFile(path, QString::fromLatin1(large),
                                                    keyloft::shell::TextEncoding::Latin1)
                    .ok();
            if (kind == QLatin1String("settings"))
                return keyloft::shell::IniFile(old + "Font=" + large + "\r\n").save(path);
            keyloft::shell::HistoryRecord record;
            record.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
            for (char32_t c = U'A'; c < U'A' + 600; ++c) {
                record.characters[c] = {1, 1, 0, {}, {}};
                ++record.sent;
                ++record.correct;
            }
            return keyloft::shell::appendHistory(path, record).ok();
        };
        if (kind == QLatin1String("history")) {
            old = "keyloft-history 1\n";
            QVERIFY(writeFile(path, old));
        }
        QVERIFY(!savedUnderLimit(4096, save));
        QCOMPARE(readFile(path), old);
        // Nothing of the attempt is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("file")}));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "fulldisk_test.moc"
