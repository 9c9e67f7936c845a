// The input windows at their own size, as their opener shows them: each caption and button holds
// its text, no two controls cover each other, and the window fits a 1280 x 800 screen.
#include "common/Globali.h"
#include "input/frmSelIniCarFile.h"
#include "support/Leggibilita.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Finestra {
    const char *nome;
    const char *ini; // the main ini file's text
    std::function<QWidget *(std::unique_ptr<QWidget> &)> apri;
};

// The reading-layout chooser of a reader kind, listing the layouts of the ini file.
QWidget *Selettore(std::unique_ptr<QWidget> &tieni, const char *daChi)
{
    auto *f = new frmSelIniCarFile();
    tieni.reset(f);
    f->osKeySec = QStringLiteral("Vendulini");
    f->ImpostaDaChi(QString::fromLatin1(daChi));
    f->osLettArtDafile = QStringLiteral("LettArtDafile2");
    if (!f->mostra())
        return nullptr;
    f->show();
    return f;
}

const Finestra kFinestre[] = {
    {"SceltaTracciatoLettore",
     "[LettArtDafile]\nDescr=Lettore del magazzino\n[LettArtDafile2]\nDescr=Lettore portatile della cassa due, "
     "file a colonne fisse\n[LettArtDafile3]\n",
     [](std::unique_ptr<QWidget> &t) { return Selettore(t, "Bar"); }},
    {"SceltaTracciatoMatrice", "[LettMatrDafile1]\nDescr=Taglie e colori dal fornitore\n",
     [](std::unique_ptr<QWidget> &t) { return Selettore(t, "Matr"); }},
};

class FinestreInput : public testing::TestWithParam<Finestra> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        iniPrima = gsFileIni;
        ini2Prima = gsFileIni2;
        gsFileIni = cartella.filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2.clear();
        QFile f(gsFileIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().ini);
    }
    void TearDown() override
    {
        finestra.reset();
        gsFileIni = iniPrima;
        gsFileIni2 = ini2Prima;
    }
    QTemporaryDir cartella;
    std::unique_ptr<QWidget> finestra;
    QString iniPrima, ini2Prima;
};

TEST_P(FinestreInput, LeggibileAllaSuaGrandezza)
{
    QWidget *w = GetParam().apri(finestra);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Leggibilita::Finestra(w, GetParam().nome), "");
}

INSTANTIATE_TEST_SUITE_P(Finestre, FinestreInput, testing::ValuesIn(kFinestre),
                         [](const testing::TestParamInfo<Finestra> &i) { return std::string(i.param.nome); });

} // namespace
