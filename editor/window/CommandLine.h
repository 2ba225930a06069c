// The command line docked below the drawing: the history of what was printed, the current
// prompt and the input line. Enter (or the space bar on an empty line) gives the line, Esc
// cancels, Up and Down recall earlier input.
#pragma once

#include <QStringList>
#include <QWidget>
#include <string_view>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

class CommandLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHistoryLines = 5000;

    explicit CommandLine(QWidget* parent = nullptr);

    // Appends printed text to the history as it comes (line feeds end lines).
    void print(std::string_view text);
    // Ends the history's last line unless it is ended already.
    void endLine();
    // The prompt beside the input: the last line of `prompt` that holds text.
    void setPrompt(std::string_view prompt);
    QString promptText() const;
    QString historyText() const;
    QLineEdit* input() const { return m_input; }

signals:
    void lineEntered(const QString& line);
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void recall(int step);

    QPlainTextEdit* m_history;
    QLabel* m_prompt;
    QLineEdit* m_input;
    QStringList m_typed;
    int m_recall = 0;
    bool m_atLineStart = true;
};

} // namespace cadhost
