// Progress of reading a drawing, updated a few times a second so that it costs nothing.
#include "OpenProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace cadhost {

namespace {
// The bar counts in fixed steps because QProgressDialog takes int values, while byte counts are
// 64-bit.
constexpr int kSteps = 1000;
constexpr int kUpdateMs = 50;
} // namespace

QString byteSize(std::uint64_t bytes)
{
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    // 1536 bytes gives "1.5 KB"; the units are powers of 1024.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

OpenProgress::OpenProgress(QWidget* parent, const QString& fileName)
    : m_dialog(new QProgressDialog(parent)), m_fileName(fileName)
{
    m_dialog->setWindowTitle(QStringLiteral("Open drawing"));
    m_dialog->setLabelText(QStringLiteral("Reading %1 ...").arg(fileName));
    m_dialog->setRange(0, kSteps);
    m_dialog->setMinimumDuration(400);
    m_dialog->setWindowModality(Qt::WindowModal);
    // Without these two, reaching kSteps would reset and hide the dialog; it stays until the
    // destructor deletes it.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_sinceUpdate.start();
}

OpenProgress::~OpenProgress()
{
    delete m_dialog;
}

std::function<bool(std::uint64_t, std::uint64_t)> OpenProgress::callback()
{
    // Captures this, so the callback must not be called after the object is gone.
    return [this](std::uint64_t done, std::uint64_t total) { return update(done, total); };
}

bool OpenProgress::update(std::uint64_t done, std::uint64_t total)
{
    if (m_cancelled)
        return false;
    // Calls within 50 ms of the last redraw return early, except the final one, where done reaches
    // total.
    if (m_sinceUpdate.elapsed() < kUpdateMs && done < total)
        return true;
    m_sinceUpdate.restart();
    // 3 of 8 bytes gives 375; a total of 0 gives 0 instead of a division by zero.
    const int value = total > 0 ? int(double(done) / double(total) * kSteps) : 0;
    m_dialog->setLabelText(
        QStringLiteral("Reading %1\n%2 of %3").arg(m_fileName, byteSize(done), byteSize(total)));
    m_dialog->setValue(std::min(value, kSteps));
    // Lets a click on Cancel arrive before wasCanceled() is asked; other event handlers can run
    // here too, in mid-read.
    QCoreApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

} // namespace cadhost
