// The reading windows at their own size, as a cashier meets them: the lines window with reading
// from a file on, and the reading-layout chooser of each reader kind. Each caption and button
// holds its text, no two controls cover each other, every toolbar command is on its bar, and
// the window fits a 1280 x 800 screen.
#include "input/LetturaDiProva.h"

#include "input/frmSelIniCarFile.h"
#include "support/Leggibilita.h"
#include "support/TastiAlt.h"

#include <memory>

namespace {

class FinestreInput : public LetturaDiProva {
public:
    // The lines window opened from the header, with a layout to read.
    QWidget *Righe()
    {
        Tracciato(QStringLiteral("Descr=Lettore del magazzino\nFileOrigine=a.txt\nCodInizio=1\nFissoSep=A"));
        return Finestra();
    }
    // The chooser of a reader kind, listing the layouts of the ini file.
    QWidget *Selettore(const char *daChi)
    {
        ScriviIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore del magazzino\n[LettArtDafile2]\nDescr=Lettore "
                                 "portatile della cassa due, a colonne fisse\n[LettArtDafile3]\n"
                                 "[LettMatrDafile1]\nDescr=Taglie e colori dal fornitore\n"));
        selettore = std::make_unique<frmSelIniCarFile>();
        selettore->osKeySec = QStringLiteral("Vendulini");
        selettore->ImpostaDaChi(QString::fromLatin1(daChi));
        selettore->osLettArtDafile = QStringLiteral("LettArtDafile2");
        selettore->Form_Load();
        if (!selettore->mostra())
            return nullptr;
        selettore->show();
        return selettore.get();
    }
    std::unique_ptr<frmSelIniCarFile> selettore;
};

TEST_P(FinestreInput, LeggibiliAllaLoroGrandezza)
{
    const Leggibilita::Caso<FinestreInput> finestre[] = {
        {"RigheConLettura", [](FinestreInput &p) { return p.Righe(); }},
        {"SceltaTracciatoLettore", [](FinestreInput &p) { return p.Selettore("Bar"); }},
        {"SceltaTracciatoMatrice", [](FinestreInput &p) { return p.Selettore("Matr"); }},
    };
    Leggibilita::Tabella(*this, finestre, [this] { selettore.reset(); });
}

// Each Alt command of the reading-layout chooser and of the lines window with reading on (its
// toolbar's letters and its own), and a letter no command takes, pressed as a keyboard sends
// them: no letter in any field, the lines window's included when the chooser gives it back the
// keyboard.
TEST_P(FinestreInput, AltCommandsTypeNothing)
{
    const TastiAlt::Caso<FinestreInput> casi[] = {
        {"RigheConLettura", [](FinestreInput &p) { return p.Righe(); }, "EOXWLKB12"},
        {"SceltaTracciatoLettore",
         [](FinestreInput &p) -> QWidget * {
             auto *w = qobject_cast<frmVendulDett *>(p.Righe());
             if (!w)
                 return nullptr;
             w->txt(20)->setFocus(Qt::TabFocusReason);
             w->MostraSceIniLetFile();
             for (QWidget *t : QApplication::topLevelWidgets())
                 if (qobject_cast<frmSelIniCarFile *>(t) && t->isVisible())
                     return t;
             return nullptr;
         }},
    };
    TastiAlt::Tabella(*this, casi, [this] {
        selettore.reset();
        TastiAlt::ChiudiTutte();
    });
}

INSTANTIATE_TEST_SUITE_P(Backend, FinestreInput, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
