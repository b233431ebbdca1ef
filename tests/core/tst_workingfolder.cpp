// SPDX-License-Identifier: MIT
#include "core/calculationstore.h"
#include "core/workingfolder.h"
#include "support/linetables.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The working folder: the folder the program was started in when it holds the templates,
// otherwise the per-user folder, seeded from the installed templates without overwriting.
class TestWorkingFolder : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh temporary HOME with XDG_DATA_HOME unset, so the user folder resolves
    // inside it; cleanup puts the saved values back.
    void init();
    void cleanup();
    void choose_data();
    void choose();
    void readOnlyStartFolderIsLeft();
    void filesAlreadyThereStay();
    void seededCopiesAreWritable();
    void userFolder_data();
    void userFolder();
    void dataFolderInsideUserFolder();

private:
    // Created in init and deleted in cleanup; its path stands in for HOME throughout.
    TempFolder *m_home = nullptr;
    QByteArray m_savedHome, m_savedXdg;
};

namespace
{

QString userFolderUnder(const QString &home)
{
    // The user folder that is expected while XDG_DATA_HOME is unset, matching the "unset" row of
    // userFolder.
    return QDir(home).filePath(QStringLiteral(".local/share/cheques"));
}

// The templates and a background, as the build writes them.
void writeTemplates(const QString &folder, const QByteArray &background = "BMtemplate")
{
    // The folder may not exist yet, as with the installed share/cheques path, so it is created
    // before the tables and picture are written.
    QDir().mkpath(folder);
    WriteEmptyTables(folder);
    QFile picture(QDir(folder).filePath(kBackgroundFileName));
    // QVERIFY inside this void helper records the failure and returns from the helper only.
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(background);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList seededNames()
{
    // Every file a seeded user folder must contain: the seed tables plus the background picture.
    return kSeedFiles + QStringList{kBackgroundFileName};
}

} // namespace

void TestWorkingFolder::init()
{
    m_savedHome = qgetenv("HOME");
    m_savedXdg = qgetenv("XDG_DATA_HOME");
    m_home = new TempFolder;
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qunsetenv("XDG_DATA_HOME");
}

void TestWorkingFolder::cleanup()
{
    delete m_home;
    m_home = nullptr;
    qputenv("HOME", m_savedHome);
    // An empty saved value is restored as unset, not as an empty variable.
    if (m_savedXdg.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_savedXdg);
}

void TestWorkingFolder::choose_data()
{
    QTest::addColumn<bool>("currentHolds");   // the start folder holds the templates
    // An index into the sources list built in choose: 0 is the installed share/cheques folder, 1
    // the program's own folder.
    QTest::addColumn<int>("installedAt");     // which source holds them; -1: none
    QTest::addColumn<bool>("userSeeded");     // the user folder was seeded at an earlier start
    QTest::addColumn<QString>("expected");    // "current" or "user"
    QTest::addColumn<bool>("userFolderMade"); // the user folder exists afterwards

    QTest::newRow("started among the templates") << true << 0 << false << "current" << false;
    QTest::newRow("installed templates seed the user folder")
        << false << 0 << false << "user" << true;
    QTest::newRow("the program's own folder when nothing is installed")
        << false << 1 << false << "user" << true;
    QTest::newRow("an earlier start's user folder") << false << -1 << true << "user" << true;
    // With no templates found anywhere, the start folder is returned and no user folder is
    // created.
    QTest::newRow("no templates anywhere: stays, reports as before")
        << false << -1 << false << "current" << false;
}

void TestWorkingFolder::choose()
{
    QFETCH(bool, currentHolds);
    QFETCH(int, installedAt);
    QFETCH(bool, userSeeded);
    QFETCH(QString, expected);
    QFETCH(bool, userFolderMade);

    // Three fresh folders per row; the installed path is a subfolder that exists only when a row
    // writes templates there.
    TempFolder current, installed, program;
    if (currentHolds)
        writeTemplates(current.path());
    const QStringList sources = {installed.file(QStringLiteral("share/cheques")), program.path()};
    if (installedAt >= 0)
        writeTemplates(sources[installedAt]);
    const QString user = userFolderUnder(m_home->path());
    if (userSeeded)
        writeTemplates(user);

    // The start folder is passed first, then the candidate template sources.
    const QString chosen = ChooseWorkingFolder(current.path(), sources);
    QCOMPARE(chosen, expected == QLatin1String("user") ? user : current.path());
    // The user folder must not be created when the start folder is kept.
    QCOMPARE(QFileInfo::exists(user), userFolderMade);
    if (userFolderMade)
        for (const QString &name : seededNames())
            QVERIFY2(QFile::exists(QDir(user).filePath(name)), qPrintable(name));
}

void TestWorkingFolder::readOnlyStartFolderIsLeft()
{
    // Started inside the installed templates, which the settings file cannot be written beside.
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("every folder is writable to root");
#endif
    TempFolder current;
    writeTemplates(current.path());
    // Only read and search rights remain, so the start folder holds the templates but cannot be
    // written.
    QVERIFY(QFile::setPermissions(current.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString chosen = ChooseWorkingFolder(current.path(), {current.path()});
    // Write permission is restored before comparing, since QCOMPARE returns on failure and
    // TempFolder must still be able to delete the folder.
    QFile::setPermissions(current.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(chosen, userFolderUnder(m_home->path()));
}

void TestWorkingFolder::filesAlreadyThereStay()
{
    TempFolder current, installed;
    writeTemplates(installed.path(), "BMinstalled");
    const QString user = userFolderUnder(m_home->path());
    QVERIFY(QDir().mkpath(user));
    // The user's own picture, and a table of theirs under another letter case.
    QFile own(QDir(user).filePath(kBackgroundFileName));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("BMmine");
    own.close();
    // A table of the user's with a different letter case from the template's name.
    QFile table(QDir(user).filePath(QStringLiteral("cal_jur1.dbf")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("their table");
    table.close();

    // A first start must keep both of the user's files and only add the missing seed files.
    QCOMPARE(ChooseWorkingFolder(current.path(), {installed.path()}), user);
    QCOMPARE(contentOf(QDir(user).filePath(kBackgroundFileName)), QByteArray("BMmine"));
    QCOMPARE(contentOf(QDir(user).filePath(QStringLiteral("cal_jur1.dbf"))),
             QByteArray("their table"));
    // No second copy of their table under the template's spelling.
    QCOMPARE(QDir(user).entryList(QDir::Files).size(), seededNames().size());
    // A second start copies nothing again.
    QCOMPARE(ChooseWorkingFolder(current.path(), {installed.path()}), user);
    // The user's picture must still be intact after a second start.
    QCOMPARE(contentOf(QDir(user).filePath(kBackgroundFileName)), QByteArray("BMmine"));
}

void TestWorkingFolder::seededCopiesAreWritable()
{
    // Installed files are read-only to the user; the working copies are the user's own.
    TempFolder current, installed;
    writeTemplates(installed.path());
    // The installed files are made read-only for everyone before seeding.
    for (const QString &name : seededNames())
        QVERIFY(QFile::setPermissions(installed.file(name),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString user = ChooseWorkingFolder(current.path(), {installed.path()});
    // Each copy must be writable by its owner, so the read-only mode of the source is not carried
    // over.
    for (const QString &name : seededNames())
        QVERIFY2(QFileInfo(QDir(user).filePath(name)).permissions() & QFile::WriteOwner,
                 qPrintable(name));
}

void TestWorkingFolder::userFolder_data()
{
    // "-" is needed to mark unset because an empty string is a separate case: a variable that is
    // set but empty.
    QTest::addColumn<QString>("xdgDataHome"); // "-": unset
    QTest::addColumn<QString>("expected");    // "~" stands for HOME
    QTest::newRow("unset") << "-"
                           << "~/.local/share/cheques";
    QTest::newRow("empty") << ""
                           << "~/.local/share/cheques";
    QTest::newRow("absolute") << "/srv/dados"
                              << "/srv/dados/cheques";
    // A trailing separator is not doubled, and a relative value falls back to the path under HOME.
    QTest::newRow("with a trailing separator") << "/srv/dados/"
                                               << "/srv/dados/cheques";
    QTest::newRow("relative: ignored") << "dados"
                                       << "~/.local/share/cheques";
}

void TestWorkingFolder::userFolder()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    if (xdgDataHome != QLatin1String("-"))
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdgDataHome));
    // '~' is replaced with the temporary HOME set in init.
    expected.replace(QLatin1Char('~'), m_home->path());
    QCOMPARE(UserFolder(), expected);
}

void TestWorkingFolder::dataFolderInsideUserFolder()
{
    TempFolder xdg;
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
    // CHEQUES_WINDIR is unset for the check and put back afterwards only if it was set before.
    const QByteArray windows = qgetenv("CHEQUES_WINDIR");
    qunsetenv("CHEQUES_WINDIR");
    // DataFolder returns the temp folder inside the user folder with a trailing separator, and the
    // next line shows the call creates it.
    QCOMPARE(DataFolder(), xdg.file(QStringLiteral("cheques/temp/")));
    QVERIFY(QFileInfo(xdg.file(QStringLiteral("cheques/temp"))).isDir());
    if (!windows.isEmpty())
        qputenv("CHEQUES_WINDIR", windows);
}

QTEST_GUILESS_MAIN(TestWorkingFolder)
#include "tst_workingfolder.moc"
