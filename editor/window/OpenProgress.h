// The progress dialog shown while a drawing is read: file name, how much is read, Cancel.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>

class QProgressDialog;
class QWidget;

namespace cadhost {

class OpenProgress
{
public:
    // Appears only when reading takes longer than a moment.
    OpenProgress(QWidget* parent, const QString& fileName);
    ~OpenProgress();
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // The reader's progress callback: false once the user cancelled.
    std::function<bool(std::uint64_t, std::uint64_t)> callback();
    bool cancelled() const { return m_cancelled; }

private:
    bool update(std::uint64_t done, std::uint64_t total);

    QProgressDialog* m_dialog;
    QString m_fileName;
    QElapsedTimer m_sinceUpdate;
    bool m_cancelled = false;
};

// "12.3 MB" and the like.
QString byteSize(std::uint64_t bytes);

} // namespace cadhost
