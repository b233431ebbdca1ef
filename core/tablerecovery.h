// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QDateTime;

// The files of the data folder that starting a calculation cannot use, set aside and taken again
// from their templates in the working folder. Nothing is deleted: a damaged file keeps its
// content under its name followed by ".danificado-<date>-<time>". The tables are emptied at
// every start, so a file taken again from its template loses nothing.
//
// Every failure that stops the start throws EngineError with a message in Portuguese: a
// template that is missing or unreadable, or a data folder that cannot be written (once, with
// the system's reason).
class TableRecovery
{
public:
    TableRecovery(QString dataFolder, QString templateFolder);

    // Checks the index file `name` of the data file `dataName` before its table is opened. A
    // missing one is taken from its template when there is one (the engine rebuilds what it
    // can without); one that is no readable index file of its data file, or lacks one of the
    // indexes `needed`, is set aside and taken again.
    void checkIndexFile(const QString &name, const QString &dataName,
                        const QStringList &needed = {});
    // The data file `name` failed with `error`: sets it aside, when it exists, and takes it
    // again from its template.
    void recoverDataFile(const QString &name, const QString &error);
    // The message that stops the start when a table fails again after recoverDataFile: it names
    // the template of `names` that is missing, or the one that cannot be used.
    QString unusableTemplatesMessage(const QStringList &names, const QString &error) const;

    // One message for everything set aside; empty when nothing was.
    QString message() const;

    // The name a file is set aside under: "<name>.danificado-<yyyyMMdd>-<hhmmss>".
    static QString asideName(const QString &name, const QDateTime &when);

private:
    struct SetAside {
        QString name;   // the file's name in the data folder
        QString aside;  // the name it keeps its content under
        QString reason; // why it could not be used, in Portuguese
    };

    void recover(const QString &name, const QString &reason);
    void takeTemplate(const QString &name);
    QString templatePath(const QString &name) const;
    QString dataPath(const QString &name) const;

    QString m_dataFolder;
    QString m_templateFolder;
    QVector<SetAside> m_setAside;
};
