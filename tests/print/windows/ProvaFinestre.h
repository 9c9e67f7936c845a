#pragma once
// What the print windows' tests share: a print bench whose caller keeps the program's print
// state giStaAtt, as the print job does, the readability checks with the saving of a window's
// picture, and a watch for message boxes nobody expected.
#include "support/Leggibilita.h"
#include "support/ProvaStampa.h"

#include "common/Globali.h"
#include "startup/Modali.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QString>
#include <QWidget>
#include <memory>

// The caller of the print object: its oiStaAtt is the program's giStaAtt, as the print job's is.
class ChiamanteStato : public ChiamanteProva {
    Q_OBJECT
    Q_PROPERTY(int oiStaAtt READ statoAttuale WRITE impostaStato)
public:
    int statoAttuale() const { return giStaAtt; }
    void impostaStato(int stato) { giStaAtt = static_cast<short>(stato); }
};

struct BancoCondiviso : BancoStampaDi<ChiamanteStato> {
    ~BancoCondiviso() { giStaAtt = 0; }

    // A document of that many body lines, printed as the receipt job prints one: the print
    // state is 1 until the print object ends the print.
    void Documento(int numRighe)
    {
        giStaAtt = 1;
        motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : TESTA\n"
                                           "[corpo 20]\ncampo x=0 l=12 : C_Nome\n"
                                           "[piede 10 11]\ncampo x=0 : = \"Pag. \" & NumPag\n"),
                            QStringLiteral("L"), QStringLiteral("PROVA"));
        chiamante.valori = {{QStringLiteral("c_nome"), QStringLiteral("Caffè")}};
        QList<QPair<int, QString>> righe;
        for (int i = 0; i < numRighe; ++i)
            righe << qMakePair(20, QString());
        chiamante.Documento(righe);
    }
};

// While it lives, every modal box that opens is answered with OK and its text kept: a box that
// nobody expected fails the test instead of holding it.
class ModaliInattese {
public:
    ModaliInattese()
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            testi << Modali::Testo(m);
            if (!Modali::Premi(m, QStringLiteral("OK")))
                m->close();
        });
        mTimer.start();
    }
    QStringList testi;

private:
    QTimer mTimer;
};
