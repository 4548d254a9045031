// Feeds arbitrary bytes through a text file's way into the text area and out again:
// decoded as a loaded file is, set into the real editor (a QPlainTextEdit on the
// offscreen platform, through the text area's model) and taken back. The text must come
// back unchanged, no character turned into a line break or lost, so that saving gives
// the bytes of the loaded text; without line breaks, the very bytes of the file.
#include "app/textarea/memoadapter.h"
#include "app/textarea/separatorstandins.h"
#include "shell/textfile.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using keyloft::app::MemoAdapter;
using keyloft::shell::TextEncoding;

namespace {

QPlainTextEdit *edit = nullptr;
MemoAdapter *memo = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray encoded(const QString &text, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : text.toLatin1();
}

bool isParagraphSeparator(QChar ch)
{
    return ch == QChar::ParagraphSeparator || ch.unicode() == 0xFDD0 || ch.unicode() == 0xFDD1;
}

} // namespace

// fontconfig, which lays the editor's font out, keeps some of its cache where the leak
// checker cannot see it; whatever else leaks is still found.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "textroundtrip_fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    edit = new QPlainTextEdit;
    memo = new MemoAdapter(*edit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const auto loaded = keyloft::shell::decodeText(bytes);
    if (!loaded.ok())
        return 0;
    const QString &text = loaded.text;

    // What the editor is given holds nothing it would take as a line break but LF.
    const QString plain = MemoAdapter::fromCrLf(text);
    for (const QChar ch : plain)
        check(ch != u'\r' && !isParagraphSeparator(ch));
    check(MemoAdapter::toCrLf(plain) == text);
    check(keyloft::app::fromStandIns(keyloft::app::toStandIns(text)) == text);

    memo->setText(text);
    check(memo->text() == text);
    check(memo->length() == text.size());
    // Appended as a run appends, in two pieces, it comes back the same too.
    const qsizetype half = text.size() / 2;
    const bool splitsBreak = half > 0 && text.at(half - 1) == u'\r';
    memo->setText(text.first(splitsBreak ? half + 1 : half));
    memo->appendText(text.sliced(splitsBreak ? half + 1 : half));
    check(memo->text() == text);

    const TextEncoding encoding = keyloft::shell::saveEncodingFor(memo->text(), loaded.encoding);
    check(encoding == loaded.encoding);
    const QByteArray saved = encoded(memo->text(), encoding);
    check(saved == encoded(text, loaded.encoding));
    if (!bytes.contains('\r') && !bytes.contains('\n') && !bytes.contains('\0'))
        check(saved == bytes);

    // Left empty, its undo history gone and the events it posted handled: an input that
    // leaves memory allocated makes libFuzzer look for leaks, which is slow.
    memo->setText(QString());
    edit->document()->clearUndoRedoStacks();
    QApplication::processEvents();
    return 0;
}
