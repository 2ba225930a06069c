// The window's list of recent drawings: newest first, each once, at most eight, kept across
// sessions; a lock file that a process left behind never stalls the list.
#include <Deadline.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <RecentFiles.h>
#include <gtest/gtest.h>

using namespace cadhost;

namespace {

QStringList paths(const QTemporaryDir& dir, std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(dir.filePath(QString::fromUtf8(name)));
    return list;
}

} // namespace

TEST(RecentFiles, NewestFirstEachOnceAtMostEightKeptAcrossSessions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("window.ini"));
    {
        RecentFiles recent(ini);
        EXPECT_TRUE(recent.files().isEmpty());
        for (const char* name : {"1.dxf", "2.dxf", "3.dxf", "4.dxf", "5.dxf", "6.dxf", "7.dxf",
                                 "8.dxf", "9.dxf", "3.dxf"})
            ASSERT_EQ(recent.add(dir.filePath(QString::fromUtf8(name))), "");
    }
    // A relative name is kept as the absolute path it stands for.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    RecentFiles later(ini);
    ASSERT_EQ(later.add(QStringLiteral("plan, mit Komma.dxf")), "");
    QDir::setCurrent(before);
    EXPECT_EQ(later.files(), paths(dir, {"plan, mit Komma.dxf", "3.dxf", "9.dxf", "8.dxf", "7.dxf",
                                         "6.dxf", "5.dxf", "4.dxf"}));
}

// QSettings' own lock file, left by an earlier version of the window, and an empty one left by a
// process that is gone: the list is stored at once.
TEST(RecentFiles, ALockFileLeftBehindIsNoHolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("window.ini"));
    for (const char* leftover : {"1\ncadhost\nsomehost\n", ""}) {
        SCOPED_TRACE(leftover);
        QFile lock(ini + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(leftover);
        lock.close();
        RecentFiles recent(ini);
        testsupport::finishesWithin(std::chrono::seconds(10), [&] {
            EXPECT_EQ(recent.add(dir.filePath(QStringLiteral("a.dxf"))), "");
        });
        EXPECT_EQ(recent.files(), paths(dir, {"a.dxf"}));
    }
}

// An older version kept the list through QSettings in the same file: it is read until the list is
// first stored in its own group, without waiting for QSettings' lock, and is never changed.
TEST(RecentFiles, AnOlderVersionsListIsTakenOverAndLeftAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("window.ini"));
    const QStringList older = paths(dir, {"plan, mit Komma.dxf", "b.dxf", "c.dxf"});
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("window/recentFiles"), older);
    }
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = file.readAll();
    file.close();

    QLockFile held(ini + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock());
    RecentFiles recent(ini);
    testsupport::finishesWithin(std::chrono::seconds(10),
                                [&] { EXPECT_EQ(recent.files(), older); });
    held.unlock();

    ASSERT_EQ(recent.add(dir.filePath(QStringLiteral("c.dxf"))), "");
    ASSERT_EQ(recent.add(dir.filePath(QStringLiteral("d.dxf"))), "");
    EXPECT_EQ(RecentFiles(ini).files(),
              paths(dir, {"d.dxf", "c.dxf", "plan, mit Komma.dxf", "b.dxf"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(olderBytes.trimmed())) << olderBytes.toStdString();
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("window/recentFiles")),
              older);
}
