#pragma once

#include "practice/copycheck.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class QTextBrowser;

namespace keyloft::app {

// A checked copy as Check Copy shows it: the share copied right, both texts one above
// the other with each error marked, and the table per character.
class CheckResultPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit CheckResultPanel(QWidget *parent = nullptr);

    void showResult(const practice::CheckResult &result);
    void clear();

private:
    QLabel *m_percent;
    QTextBrowser *m_comparison;
    QTableWidget *m_table;
};

} // namespace keyloft::app
