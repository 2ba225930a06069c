// The busy cursor and status text of the window's long steps.
#include "BusyIndicator.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QStatusBar>
#include <QThread>

namespace cadhost {

// Pairs a status text with a wait cursor and removes both when the thread's event dispatcher is
// about to block. Repeated shows change only the text, so at most one override cursor is pushed at
// a time.
BusyIndicator::BusyIndicator(QStatusBar& statusBar, QObject* parent)
    : QObject(parent), m_statusBar(statusBar)
{
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &BusyIndicator::hide);
}

BusyIndicator::~BusyIndicator()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

void BusyIndicator::show(const QString& what)
{
    m_statusBar.showMessage(what);
    // Painted synchronously, as a queued update would wait for the event loop.
    m_statusBar.repaint();
    if (m_shown)
        return;
    m_shown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyIndicator::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    QGuiApplication::restoreOverrideCursor();
    m_statusBar.clearMessage();
}

} // namespace cadhost
