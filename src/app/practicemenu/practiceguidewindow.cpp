#include "app/practicemenu/practiceguidewindow.h"

#include "practice/characterweights.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace keyloft::app {

PracticeGuideWindow::PracticeGuideWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PracticeGuideWindow"));
    setWindowTitle(tr("Practice Guide"));
    setSizeGripEnabled(true);
    auto *text = new QTextBrowser;
    text->setObjectName(QStringLiteral("guideText"));
    text->setAccessibleName(tr("Practice Guide"));
    text->setHtml(guideHtml());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(520, 480);
}

QString PracticeGuideWindow::guideHtml()
{
    using practice::CharacterWeights;
    return tr("<h3>Where to begin</h3>"
              "<ol>"
              "<li><b>Course...</b> teaches the characters by the Koch method, two at first "
              "and one more each time a lesson is copied with a score of 90 %. Before a "
              "lesson, hear any of its characters alone (Alt+R, then its key). Press Enter, "
              "type what you hear while the lesson sounds, and press Enter again when your "
              "copy is done (or stop typing for a moment): it is checked then. A lesson "
              "stopped with Escape never passes.</li>"
              "<li><b>Character Drill...</b> sounds one character at a time, those of your "
              "lesson or of the whole course: press its key, and see at once whether you were "
              "right and how fast, timed from the moment its sound ended.</li>"
              "<li><b>Practice Text...</b> writes text to copy into the text area for the "
              "Text run: common words, abbreviations and Q codes, callsigns, QSO texts or "
              "contest exchanges, made again from the same seed; words and abbreviations in "
              "your lesson's characters alone if you choose. <b>Blind Copy...</b> sounds "
              "that material with its text hidden, as the course sounds a lesson, and checks "
              "your copy at the end. <b>Callsign Race...</b> sends callsigns one at a time, "
              "each once, for you to type and log with Enter, as in a contest: each one "
              "right makes the next faster and scores its length times its speed; F6 hears "
              "it once more, for half the points. <b>Pileup...</b> has several stations "
              "call you at once: answer them one by one, log each exchange, and see the log "
              "checked at the end. Then hear it all through <b>Band "
              "Conditions...</b>: noise at a "
              "signal-to-noise ratio, fading, a second station and a hand key's fist, heard in "
              "everything Keyloft sounds. Your copy is still checked against what was sent, "
              "and Statistics shows how far down into the noise you copy.</li>"
              "</ol>"
              "<h3>Checking what you copy</h3>"
              "<ol>"
              "<li>Start a run (Letters, Numbers, Mixed or Text) and copy what you hear.</li>"
              "<li>Open <b>Check Copy...</b>, type what you copied into its copy box and press "
              "Check. It shows your score, both texts with each error marked, and a table "
              "per character. The score counts every character of the copy: those right, "
              "against those right, wrong, missed and written extra, so a guess costs as "
              "much as a miss (1 &minus; the match error rate of Morris, Maier and Green, "
              "Interspeech 2004). Case does not count, and any run of "
              "blanks or line ends is one word break.</li>"
              "<li>Each check is kept. <b>Statistics...</b> shows, per character, how often "
              "you copied it right in the recent checks and in all of them, most missed "
              "first, and the accuracy of each check over time. Choose a kind of run to see "
              "its checks alone: the checks of practice text are kept by kind.</li>"
              "<li>Switch on <b>Adaptive Practice</b>, and Letters, Numbers and Mixed draw "
              "each letter and digit by how often you missed it in the last 20 checks: its "
              "weight is %1 + %2 &times; e, with e the share of the times it was sent that "
              "you did not copy it right. One you never miss keeps %1, 1/11 of the weight "
              "of one you always miss, so it still comes up. Switched off, the draws are the "
              "plain ones.</li>"
              "</ol>"
              "<p><b>Export Sound...</b> keys the text from the caret to the end into a sound "
              "file, at the speed, tone and spacing set now, to practise away from the "
              "computer. The command <tt>keyloft-export</tt> does the same from a "
              "terminal.</p>"
              "<p>The history of checks and these settings are kept in their own files in "
              "your data folder; the window's settings are not touched.</p>")
        .arg(CharacterWeights::kFloorWeight)
        .arg(CharacterWeights::kErrorWeight);
}

} // namespace keyloft::app
