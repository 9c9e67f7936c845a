#pragma once
// The receipt header as the program opens it: a company database with a small shop (stock
// reasons, customers, lists, currencies, a warehouse), a common database with the stored
// e-mail text, an ini file, and a stand-in menu with the shop's parameters. Each test opens
// as many fresh header windows as it needs, offscreen.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/ColoreBGR.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"
#include "receipt/header/frmVendulTest.h"
#include "support/AmbienteDitta.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class AmbienteTestata : public AmbienteDitta {
protected:
    AmbienteTestata() : AmbienteDitta(MenuIni()) {}

    // Static because the base class constructor takes its result, before this object exists. The
    // date 14/12/2026 lies inside the stock year given by the Mag parameters, and 01, 02, 001 name
    // the cash customer inserted by SetUp.
    static QString MenuIni()
    {
        return QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\nDataLavoro=14/12/2026\n"
                              "[Parametri]\n"
                              "RegCassa.CausScaArti=VEN\n"
                              "CauCon.GruppoCliCorr=01\nCauCon.MastroCliCorr=02\nCauCon.ContoCliCorr=001\n"
                              "Mag.ListinoPrincipale=L1\nMag.MagPrincipale=M1\n"
                              "Mag.AnnoCorr=2026\nMag.DataInizio=01/01/2026\nMag.DataFine=31/12/2026\n"
                              "Fat.DescLibTest1=Reparto\nFat.DescLibTest2=Agente\nFat.DescLibTest4=Zona\n");
    }

    void SetUp() override
    {
        // Repeated in TearDown, so parameters held between calls reach neither this test nor the
        // next one.
        UtilDocFattGest::AzzeraParametri();
        AmbienteDitta::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns only from that function, so it has
        // to be asked for here before the tables are used.
        if (Interrotto())
            return;

        // NOC has Dest 'N' and takes no customer; ORD and IMP carry the order types 'o' and 'D'
        // that the header refuses.
        Esegui(QStringLiteral(
            "INSERT INTO MagCausali (MagCausale, Descrizione, TipoMov, Prov, Dest, QualeImporto) VALUES "
            "('VEN', 'Vendita al banco', 'S', 'M', 'C', 'L'), ('NOC', 'Scarico senza cliente', 'S', 'M', 'N', 'L'), "
            "('ORD', 'Ordine cliente', 'o', 'M', 'C', 'L'), ('IMP', 'Impegno', 'D', 'M', 'C', 'L')"));
        Esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, RagSoc, Localita, CAP, Pr, Stato, "
            "PartIva, CodFisc, Telefono, Listino, Sconto, Rischio, Categoria, Fido, NoteCF) VALUES "
            "('01', '02', '001', '3', 'Cliente al banco', '', 'Torino', '10100', 'TO', '', '', 'CFBANCO', '011 1', "
            "'', '', '', '', 0, ''), "
            "('01', '02', '002', '3', 'Rossi', 'Rossi Mario Srl', 'Milano', '20100', 'MI', 'IT', '', 'RSSMRA', "
            "'02 2', 'L2', '10+5', 'S', 'GROS', 1500, 'Paga a 30 giorni'), "
            "('01', '02', '003', '3', 'Bianchi', 'Bianchi Spa', 'Roma', '00100', 'RM', 'IT', '0123', '', "
            "'06 3', 'L1', '3', 'N', 'DETT', 0, '')"));
        Esegui(QStringLiteral("UPDATE PianoConti SET DataChiu = '2026-06-30' WHERE Conto = '003'"));
        Esegui(QStringLiteral("INSERT INTO Stati (Stato, Descrizione, Iso) VALUES ('IT', 'Italia', 'IT')"));
        // LUSD and LNUL are the lists the header refuses, for a foreign and a missing currency.
        Esegui(QStringLiteral(
            "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
            "('L1', 'Listino base', 'Euro', 's', '', 'S'), ('L2', 'Rivenditori', 'Euro', 'n', '5', 'N'), "
            "('LIRE', 'Vecchio listino', 'L.', 'S', '', 'S'), ('LUSD', 'Estero', 'USD', 'S', '', 'S'), "
            "('LNUL', 'Senza moneta', NULL, 'S', '', 'S')"));
        Esegui(QStringLiteral(
            "INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) VALUES "
            "('Euro', 'Euro', 2, 4, '/', 'S'), ('L.', 'Lire', 0, 0, '*', 'S'), ('USD', 'Dollari', 2, 2, '/', 'N')"));
        Esegui(QStringLiteral("INSERT INTO Magazzini (Magazzino, Descrizione) VALUES ('M1', 'Negozio'), "
                              "('M2', 'Deposito')"));
        EseguiComune(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1) VALUES "
                                    "('VenduliniEmail', 'Il suo scontrino', 'Gentile cliente')"));

        ApriAiuti();

        ScriviIni(QString());
        gsFileIni2.clear();
        giNumCasse = 4;
        // With giNumCasse at 4, register numbers 1 to 4 are valid and 0 or 5 are not.
        giNumCassaLoc = 2;
        gsRegAttivo = QStringLiteral("S");
        gsMoneta = QStringLiteral("Euro");
        // Year 100 stands for no receipts totalled yet, so the header's date check finds no
        // earlier day to object to.
        gtDataUltChiusura = QDate(100, 1, 1);
        gsDirInvia = QStringLiteral("/srv/registratore");
        gbChiusura = false;
    }

    void TearDown() override
    {
        // The windows go first, while the database and menu that the base class provides are still
        // up.
        finestre.clear();
        AmbienteDitta::TearDown();
        UtilDocFattGest::AzzeraParametri();
        gsFileIni.clear();
        gbChiusura = false;
    }

    // Section "A" and key "B" give the parameter name "Personal.A.§B".
    void Personale(const QString &sezione, const QString &chiave, const QVariant &valore)
    {
        Imposta(QStringLiteral("Personal.") + sezione + QStringLiteral(".\u00a7") + chiave, valore);
    }
    // Replaces the whole file. The ASSERT leaves this function alone, not the calling test.
    void ScriviIni(const QString &contenuto)
    {
        gsFileIni = QDir(mIni.path()).filePath(QStringLiteral("qorwin.ini"));
        QFile f(gsFileIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto.toUtf8());
    }
    QString LeggiFileIni() const
    {
        QFile f(gsFileIni);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A fresh header, loaded and shown as the program opens it.
    frmVendulTest *Apri(const QString &param = QString())
    {
        // The property and osParam are set before Carica, which loads the header. Moving the
        // pointer into finestre does not move the window, so pointers from earlier calls stay
        // valid when the list grows.
        auto f = std::make_unique<frmVendulTest>();
        f->setProperty("osKeySec", QStringLiteral("NUOVO 2"));
        f->osParam = param;
        f->Carica();
        f->show();
        QApplication::setActiveWindow(f.get());
        finestre.push_back(std::move(f));
        return finestre.back().get();
    }

    // Types the text into the field (entered with Tab) and leaves it with Tab.
    void Digita(frmVendulTest *f, int campo, const QString &testo)
    {
        // Backspace on the selected text empties the field, so an empty testo leaves it blank; the
        // final Tab runs the checks made on leaving.
        QLineEdit *t = f->txt[campo];
        t->setFocus(Qt::TabFocusReason);
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Backspace);
        QTest::keyClicks(t, testo);
        QTest::keyClick(t, Qt::Key_Tab);
    }

    static bool Rosso(QWidget *w) { return ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }

    std::vector<std::unique_ptr<frmVendulTest>> finestre;

private:
    QTemporaryDir mIni;
};

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
