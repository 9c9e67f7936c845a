/*
 * Base fixture for tests that run once per back-end. SetUp opens a connection under a unique name
 * and TearDown closes and removes it. A skip or failure returns from this SetUp alone, so a
 * derived SetUp must check for it before using the connection.
 */
#pragma once
// A fresh, empty database per test on the back-end under test: an SQLite file in a
// temporary folder, or a new database on the test PostgreSQL server.
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>

class DbTest : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        mConn = QStringLiteral("dbtest_") + QUuid::createUuid().toString(QUuid::Id128);
        if (GetParam() == TestSupport::Backend::PostgreSQL) {
            const auto srv = TestSupport::pgServer();
            if (!srv)
                GTEST_SKIP() << "nessun server PostgreSQL di prova";
            mPgNome = TestSupport::createPgDatabase(QStringLiteral("schema"));
            ASSERT_FALSE(mPgNome.isEmpty());
            mDb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mConn);
            mDb.setHostName(srv->host);
            mDb.setPort(srv->port);
            mDb.setUserName(srv->user);
            mDb.setDatabaseName(mPgNome);
        } else {
            ASSERT_TRUE(mDir.isValid());
            mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConn);
            mDb.setDatabaseName(mDir.filePath(QStringLiteral("prova.db")));
        }
        ASSERT_TRUE(mDb.open()) << mDb.lastError().text().toStdString();
    }

    void TearDown() override
    {
        // TearDown also runs after a skip, when no connection was made.
        if (mDb.isValid())
            mDb.close();
        // Qt wants no handle left on a connection when it is removed, so the member is emptied
        // first.
        mDb = QSqlDatabase();
        if (!mConn.isEmpty())
            QSqlDatabase::removeDatabase(mConn);
        // PostgreSQL refuses to drop a database with open connections, so this comes last.
        TestSupport::dropPgDatabase(mPgNome);
    }

    QSqlDatabase mDb;
    QString mConn;
    QString mPgNome;
    QTemporaryDir mDir;
};
