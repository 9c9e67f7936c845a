// What a connection has written, as a save that may trust a row it read asks it: every statement
// that may change a table counts for it, whatever its form; a statement whose table is not plain
// counts for every table.
#include "platform/dati/ScrittureConnessione.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrittureConnessione, OgniScritturaContaPerLaSuaTabellaOPerTutte)
{
    const struct {
        const char *sql;
        bool righeIntatta, altraIntatta; // after the statement: table Righe, table Altra
    } casi[] = {
        {"SELECT * FROM Righe", true, true},
        {"  select Qta from Righe", true, true},
        {"UPDATE Righe SET Qta = 1", false, true},
        {"INSERT INTO \"Righe\" (Qta) VALUES (1)", false, true},
        {"DELETE FROM righe WHERE Id = 1", false, true},
        {"INSERT INTO Ordini (Id) VALUES (1)", true, true},
        {"UPDATE Ordini SET Qta = 1", true, true},
        // Forms whose word after the verb is not the table: every table.
        {"UPDATE OR REPLACE Righe SET Qta = 1", false, false},
        {"INSERT OR REPLACE INTO Righe (Qta) VALUES (1)", false, false},
        {"UPDATE ONLY Righe SET Qta = 1", false, false},
        {"DELETE FROM ONLY Righe", false, false},
        {"UPDATE main.Righe SET Qta = 1", false, false},
        {"WITH x AS (SELECT 1) UPDATE Righe SET Qta = 1", false, false},
    };
    const QString conn = QStringLiteral("prova_scritture");
    for (const auto &c : casi) {
        SCOPED_TRACE(c.sql);
        ScrittureConnessione::Dimentica(conn);
        const ScrittureConnessione::Timbro letta = ScrittureConnessione::Ora(conn);
        ScrittureConnessione::Istruzione(conn, QString::fromLatin1(c.sql));
        EXPECT_EQ(ScrittureConnessione::Intatta(conn, letta, QStringLiteral("Righe")), c.righeIntatta);
        EXPECT_EQ(ScrittureConnessione::Intatta(conn, letta, QStringLiteral("Altra")), c.altraIntatta);
    }
    ScrittureConnessione::Dimentica(conn);
}

} // namespace
