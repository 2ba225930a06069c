// The command line's history, prompt and input.
#include "CommandLine.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace cadhost {

// Joins a read-only history, a prompt label and an input line, and turns key presses in the input
// into signals. The event filter on the input sees the keys before the line edit does; Enter and
// Escape end in lineEntered and cancelled, and the arrows walk the list of typed lines. Output
// comes in through print, which keeps track of whether the history ends in a line feed, so that
// endLine adds one only when needed.
CommandLine::CommandLine(QWidget* parent)
    : QWidget(parent), m_history(new QPlainTextEdit(this)), m_prompt(new QLabel(this)),
      m_input(new QLineEdit(this))
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_history->setReadOnly(true);
    m_history->setFont(fixed);
    m_history->setMaximumBlockCount(kHistoryLines);
    m_history->setFocusPolicy(Qt::ClickFocus);
    m_history->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_prompt->setFont(fixed);
    m_input->setFont(fixed);
    m_input->setFrame(false);
    m_input->installEventFilter(this);
    m_input->setObjectName(QStringLiteral("commandInput"));
    m_history->setObjectName(QStringLiteral("commandHistory"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 2);
    row->addWidget(m_prompt);
    row->addWidget(m_input, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_history, 1);
    layout->addLayout(row);
    setFocusProxy(m_input);
    setPrompt("Command:");
}

void CommandLine::print(std::string_view text)
{
    if (text.empty())
        return;
    // A cursor of its own on the document leaves the user's selection and position in the history
    // alone.
    QTextCursor cursor(m_history->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    m_history->verticalScrollBar()->setValue(m_history->verticalScrollBar()->maximum());
    m_atLineStart = text.back() == '\n';
}

void CommandLine::endLine()
{
    if (!m_atLineStart)
        print("\n");
}

// Keeps the last line that is not blank: for "Saved.\nNext point: \n" the label shows "Next
// point:". With no such line the label becomes empty.
void CommandLine::setPrompt(std::string_view prompt)
{
    std::string_view last;
    std::string_view rest = prompt;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            last = line;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    m_prompt->setText(QString::fromUtf8(last.data(), qsizetype(last.size())).trimmed());
}

QString CommandLine::promptText() const
{
    return m_prompt->text();
}

QString CommandLine::historyText() const
{
    return m_history->toPlainText();
}

void CommandLine::enter()
{
    const QString line = m_input->text();
    // Cleared before the signal, so a slot finds the input empty. An empty line is sent too but
    // not remembered, nor is an immediate repeat.
    m_input->clear();
    if (!line.isEmpty() && (m_typed.isEmpty() || m_typed.last() != line))
        m_typed.append(line);
    m_recall = int(m_typed.size());
    emit lineEntered(line);
}

void CommandLine::recall(int step)
{
    if (m_typed.isEmpty())
        return;
    // The size itself is a valid position, one past the newest line, and shows an empty input.
    // With three lines typed, Up goes from 3 to 2, the newest, and Down returns to 3.
    m_recall = std::clamp(m_recall + step, 0, int(m_typed.size()));
    m_input->setText(m_recall < m_typed.size() ? m_typed[m_recall] : QString());
}

bool CommandLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_Space:
        // As in the editor, the space bar on an empty line is Enter (options such as
        // "W 0,0 10,10" hold spaces, so only there).
        if (!m_input->text().isEmpty())
            return false;
        enter();
        return true;
    case Qt::Key_Escape:
        m_input->clear();
        emit cancelled();
        return true;
    case Qt::Key_Up:
        recall(-1);
        return true;
    case Qt::Key_Down:
        recall(1);
        return true;
    default:
        // False passes the key on to the line edit.
        return false;
    }
}

} // namespace cadhost
