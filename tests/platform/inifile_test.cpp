#include "platform/testo/FunzGen.h"
#include "platform/testo/IniFile.h"
#include "support/CollegamentiProva.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class Ini : public testing::Test {
protected:
    QString Scrivi(const QString &nome, const QByteArray &byte)
    {
        const QString p = dir.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
        return p;
    }
    QByteArray Leggi(const QString &p)
    {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(Ini, LetturaSenzaRiguardoAlleMaiuscole)
{
    const QString p = Scrivi("a.ini", "; note\n[Base]\nDirImmagini = /img \nNome=\"a b\"\n[base]\nDirImmagini=dopo\n");
    QString v;
    EXPECT_EQ(FunzGen::LeggiIni("BASE", "dirimmagini", "def", v, p), 4);
    EXPECT_EQ(v, "/img");
    EXPECT_EQ(FunzGen::LeggiIni("Base", "Nome", "", v, p), 5);
    EXPECT_EQ(v, "\"a b\"");
    EXPECT_EQ(FunzGen::LeggiIni("Base", "Manca", "def", v, p), 0);
    EXPECT_EQ(v, "def");
    EXPECT_EQ(FunzGen::LeggiIni("Base", "DirImmagini", "def", v, dir.filePath("nessuno.ini")), 0);
    EXPECT_EQ(v, "def");
}

TEST_F(Ini, ScritturaTieneCommentiOrdineEFineRiga)
{
    const QString p = Scrivi("a.ini", "; intestazione\r\n[Uno]\r\nA=1\r\n; nota\r\nB=2\r\n\r\n[Due]\r\nC=3\r\n");
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "uno", QString("b"), QString("20")));
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "Uno", QString("Nuova"), QString("x")));
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "Tre", QString("D"), QString("4")));
    EXPECT_EQ(Leggi(p), QByteArray("; intestazione\r\n[Uno]\r\nA=1\r\n; nota\r\nB=20\r\nNuova=x\r\n\r\n[Due]\r\nC=3\r\n"
                                   "\r\n[Tre]\r\nD=4\r\n"));
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "UNO", QString("a"), std::nullopt));
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "due", std::nullopt, std::nullopt));
    EXPECT_EQ(Leggi(p).toStdString(), std::string("; intestazione\r\n[Uno]\r\n; nota\r\nB=20\r\nNuova=x\r\n\r\n[Tre]\r\nD=4\r\n"));
}

TEST_F(Ini, Windows1252LettoEDRiscrittoTale)
{
    const QString p = Scrivi("w.ini", "[Testi]\nDescr=Caff\xE8 \x80 5\n");
    QString v;
    EXPECT_GT(FunzGen::LeggiIni("Testi", "Descr", "", v, p), 0);
    EXPECT_EQ(v, QString::fromUtf8("Caffè € 5"));
    ASSERT_TRUE(IniFile::ScriviProfilo(p, "Testi", QString("Altro"), QString::fromUtf8("Però")));
    EXPECT_EQ(Leggi(p), QByteArray("[Testi]\nDescr=Caff\xE8 \x80 5\nAltro=Per\xF2\n"));

    const QString u = Scrivi("u.ini", "[Testi]\nDescr=~ç~\n");
    EXPECT_GT(FunzGen::LeggiIni("Testi", "Descr", "", v, u), 0);
    EXPECT_EQ(v, QString::fromUtf8("~ç~"));
}

TEST_F(Ini, CoppiaPrincipaleESeconda)
{
    const QString a = Scrivi("a.ini", "[S]\nSoloA=a\nEntrambi=da a\nVuotaInA=\n");
    const QString b = Scrivi("b.ini", "[S]\nEntrambi=da b\nVuotaInA=da b\nSoloB=b\n");
    struct {
        const char *chiave, *atteso;
        int lunghezza;
    } casi[] = {{"SoloA", "a", 1},       {"Entrambi", "da a", 4}, {"VuotaInA", "da b", 4},
                {"SoloB", "b", 1},       {"Nessuno", "def", 0}};
    for (const auto &c : casi) {
        QString v;
        EXPECT_EQ(FunzGen::LeggiIniCoppia("S", c.chiave, "def", v, a, b), c.lunghezza) << c.chiave;
        EXPECT_EQ(v, QString::fromUtf8(c.atteso)) << c.chiave;
    }
}

} // namespace

namespace {

// Windows-1252 files whose bytes could pass for UTF-8 in part: the encoding is the file's, from
// all its bytes, and a write leaves every byte it does not touch as it was.
TEST_F(Ini, LaCodificaSiDecideSuTuttoIlFile)
{
    const struct {
        const char *nome;
        QByteArray byte;        // the file as found
        const char *sezione, *chiave;
        QString atteso;         // what the key reads
    } casi[] = {
        // An accented letter as the very last byte, no final newline: a cut sequence, not UTF-8.
        {"ultimo.ini", QByteArray("[A]\nDescr=Perch\xE9"), "A", "Descr", QStringLiteral("Perch\u00E9")},
        // "\xC3\xA9" is "Ã©" in a Windows-1252 file, never "é".
        {"misto.ini", QByteArray("[A]\nNome=\xC3\xA9\nDescr=Perch\xE9"), "A", "Nome", QStringLiteral("\u00C3\u00A9")},
        {"utf8.ini", QByteArray("[A]\nDescr=Perch\xC3\xA9"), "A", "Descr", QStringLiteral("Perch\u00E9")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString p = Scrivi(QString::fromLatin1(c.nome), c.byte);
        EXPECT_EQ(IniFile::Leggi(p, QString::fromLatin1(c.sezione), QString::fromLatin1(c.chiave)).value_or(QString()),
                  c.atteso);
        // Writing another key keeps the file's bytes and adds the new line in its encoding.
        ASSERT_TRUE(IniFile::ScriviProfilo(p, QStringLiteral("B"), QStringLiteral("Altro"), QStringLiteral("1")));
        const QByteArray dopo = Leggi(p);
        EXPECT_TRUE(dopo.startsWith(c.byte)) << dopo.toStdString();
        EXPECT_EQ(IniFile::Leggi(p, QString::fromLatin1(c.sezione), QString::fromLatin1(c.chiave)).value_or(QString()),
                  c.atteso);
    }
}

// An ini named by a link: a link that leads nowhere never makes a file where it leads (the write
// is refused); a settings file shared through a link is rewritten where the link leads, the
// link kept, and nothing else is left beside it.
TEST_F(Ini, SoloAttraversoUnCollegamentoAUnFileEsistente)
{
    CollegamentiProva fuori;
    const QString pendente = dir.filePath(QStringLiteral("pendente.ini"));
    ASSERT_TRUE(fuori.Pianta(pendente, CollegamentiProva::Tipo::Pendente));
    EXPECT_FALSE(IniFile::ScriviProfilo(pendente, QStringLiteral("Base"), QStringLiteral("DirPdf"), QStringLiteral("pdf")));
    EXPECT_TRUE(fuori.AncoraCollegamento(pendente, CollegamentiProva::Tipo::Pendente));
    EXPECT_TRUE(fuori.IntattoFuori());

    QTemporaryDir condivisa;
    const QString vero = QDir(condivisa.path()).filePath(QStringLiteral("qorwin.ini"));
    {
        QFile f(vero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Base]\r\nDirPdf=vecchia\r\n");
    }
    const QString collegato = dir.filePath(QStringLiteral("qorwin.ini"));
    ASSERT_TRUE(QFile::link(vero, collegato));
    EXPECT_TRUE(IniFile::ScriviProfilo(collegato, QStringLiteral("Base"), QStringLiteral("DirPdf"), QStringLiteral("pdf")));
    EXPECT_TRUE(QFileInfo(collegato).isSymLink());
    EXPECT_EQ(Leggi(vero), QByteArray("[Base]\r\nDirPdf=pdf\r\n"));
    EXPECT_EQ(QDir(condivisa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qorwin.ini")});
}

} // namespace
