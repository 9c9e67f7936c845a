#pragma once
// The lines window reading a barcode reader's file, offscreen over the header's test shop: a
// few articles by barcode and by code, a layout written into the ini file, reader files beside
// it, the reading driven through its command and the window's deferred-action timer, and the
// saved lines read back.
#include "common/QorendaUtil.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/AmbienteRighe.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"

#include <QFileInfo>
#include <QTimer>
#include <QTimerEvent>
#include <functional>

class LetturaDiProva : public AmbienteRighe {
protected:
    void SetUp() override
    {
        AmbienteRighe::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)"));
        Esegui(QStringLiteral("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')"));
        Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
                              "('04', '01', '0001', '1', 'Merci c/vendite')"));
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, "
                              "ContoMerVen) VALUES (1, 'Drogheria', '22', '04', '01', '0001')"));
        // By barcode: A1 and A2 (and DUO, whose barcode is another article's code); by code
        // only: 555, X123 and an accented code.
        Esegui(QString::fromUtf8("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, ArtUM, ArtUMVen, "
                                 "FatConVen, ArtUMAcq, FatConAcq) VALUES "
                                 "('A1', 'Sapone', '8001234567890', 1, 'PZ', 'PZ', 1, 'PZ', 1), "
                                 "('A2', 'Spugna', '8000000000017', 1, 'PZ', 'PZ', 1, 'PZ', 1), "
                                 "('DUO', 'Per codice a barre', '555', 1, 'PZ', 'PZ', 1, 'PZ', 1), "
                                 "('555', 'Per codice', NULL, 1, 'PZ', 'PZ', 1, 'PZ', 1), "
                                 "('X123', 'Con prefisso', NULL, 1, 'PZ', 'PZ', 1, 'PZ', 1), "
                                 "('CAFFÈ', 'Caffè', NULL, 1, 'PZ', 'PZ', 1, 'PZ', 1)"));
        Esegui(QString::fromUtf8("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, "
                                 "PrezzoLire, Sconto, ScoSomSost) VALUES "
                                 "('A1', 'L1', '~ç~', '~ç~', '2026-01-01', 10, 19363, '', 'S'), "
                                 "('A2', 'L1', '~ç~', '~ç~', '2026-01-01', 4, 7745, '', 'S'), "
                                 "('DUO', 'L1', '~ç~', '~ç~', '2026-01-01', 2, 3873, '', 'S'), "
                                 "('555', 'L1', '~ç~', '~ç~', '2026-01-01', 3, 5809, '', 'S'), "
                                 "('X123', 'L1', '~ç~', '~ç~', '2026-01-01', 7, 13554, '', 'S'), "
                                 "('CAFFÈ', 'L1', '~ç~', '~ç~', '2026-01-01', 1.2, 2324, '', 'S')"));
        Personale(QStringLiteral("Vendulini"), QStringLiteral("LettArtDafile"), QStringLiteral("S"));
        Personale(QStringLiteral("Vendulini"), QStringLiteral("QtaDef"), QStringLiteral("1"));
        // A new line starts with quantity 1; quantities take two decimals.
        qtaDefPrima = gsQtaDef;
        decQtaPrima = giNumDecQta;
        gsQtaDef = QStringLiteral("1");
        giNumDecQta = 2;
        QorendaUtil::FormatiQuantita();
        // The window's own search mode: by article code.
        tipoRicPrima = giTipoRic;
        giTipoRic = 0;
    }

    void TearDown() override
    {
        Modali::Dimentica();
        AmbienteRighe::TearDown();
        gsQtaDef = qtaDefPrima;
        giNumDecQta = decQtaPrima;
        QorendaUtil::FormatiQuantita();
        giTipoRic = tipoRicPrima;
        gsFileIni2.clear();
    }

    // The ini file with the default layout section's keys (one "key=value" a line).
    void Tracciato(const QString &chiavi, const QString &altro = QString())
    {
        ScriviIni(QStringLiteral("[LettArtDafile]\n") + chiavi + QStringLiteral("\n") + altro);
    }

    QString Cartella() const { return QFileInfo(gsFileIni).absolutePath(); }
    QString Percorso(const QString &nome) const { return Cartella() + u'/' + nome; }
    void FileLettore(const QString &nome, const QByteArray &contenuto)
    {
        QFile f(Percorso(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
    }

    // The lines window over fresh rows for the counter customer.
    frmVendulDett *Finestra()
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        frmVendulTest *t = Apri(QString());
        Digita(t, 30, QStringLiteral("0102001"));
        t->txt[150]->setText(QStringLiteral("M1"));
        t->GestDettaglio(false);
        auto *w = qobject_cast<frmVendulDett *>(t->FinestraDettaglio());
        if (w)
            QApplication::setActiveWindow(w);
        return w;
    }
    // The same over a reader file, its layout by article code (code;quantity), on the header's
    // list as its base list.
    frmVendulDett *Lettore(const QByteArray &file)
    {
        FileLettore(QStringLiteral("lettore.txt"), file);
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=N\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                                 "QtaInizio=2\nCodArtSeqRic=C"));
        frmVendulDett *w = Finestra();
        if (w) {
            w->osListBase = w->osListino;
            w->osListBaseIvato = w->osPrzIvato;
        }
        return w;
    }

    // The pending deferred actions run, as the timer's ticks would run them, while there are any.
    static void Prosegui(frmVendulDett *w, const std::function<bool()> &ferma = {})
    {
        for (int i = 0; i < 5000 && w->timLinPag->isActive(); ++i) {
            if (ferma && ferma())
                return;
            QTimerEvent tick(w->timLinPag->timerId());
            QCoreApplication::sendEvent(w->timLinPag, &tick);
        }
    }

    // Starts a reading and runs it as far as it goes by itself; the boxes that open meanwhile
    // are answered in order, and their texts kept.
    QStringList Leggi(frmVendulDett *w, std::vector<std::function<void(QWidget *)>> risposte = {})
    {
        QStringList testi;
        Modali::InSequenza(std::move(risposte), &testi);
        w->ButtonComando(QStringLiteral("LetturaDaFile"));
        Prosegui(w);
        Modali::Dimentica();
        return testi;
    }

    static std::function<void(QWidget *)> Ok() { return Modali::Premendo(QStringLiteral("&Ok")); }
    static std::function<void(QWidget *)> Si() { return Modali::Premendo(QStringLiteral("&Sì")); }

    // Drops the line a reading waits on ("Annullo le modifiche?": "Sì"); the boxes that follow
    // are answered in order.
    QStringList Annulla(frmVendulDett *w, std::vector<std::function<void(QWidget *)>> poi = {})
    {
        QStringList testi;
        poi.insert(poi.begin(), Si());
        Modali::InSequenza(std::move(poi), &testi);
        w->ButtonComando(QStringLiteral("Annulla"));
        Prosegui(w);
        Modali::Dimentica();
        return testi;
    }

    // The user's saved lines: article|quantity|unit price|total, in the order they were made.
    QStringList Righe()
    {
        RecDat rd;
        const QString h =
            rd.Apri(goDbase, gsNomeDb, QString(),
                    QStringLiteral("SELECT Articolo, Qta, ValUnitario, ValTotale FROM VenduliniDett ORDER BY RigLiv"),
                    true, RecDat::Snapshot);
        QStringList righe;
        for (; !rd.Fine(h); rd.Successivo(h)) {
            auto n = [&](const char *c) { return QString::number(rd.LeggiCampo(h, QString::fromLatin1(c)).toDouble()); };
            righe << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString() + u'|' + n("Qta") + u'|' +
                         n("ValUnitario") + u'|' + n("ValTotale");
        }
        rd.Chiudi(h);
        return righe;
    }

    QString qtaDefPrima;
    int decQtaPrima = 0;
    short tipoRicPrima = 0;
};

// The same with ELE, an appliance whose fee article is FEE, both at list L1 (100 and 5).
class LetturaRaee : public LetturaDiProva {
protected:
    void SetUp() override
    {
        LetturaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, ArtUMAcq, "
                              "FatConAcq, ArtRAEE) VALUES ('ELE', 'Frigorifero', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'FEE'), "
                              "('FEE', 'Contributo RAEE', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL)"));
        Esegui(QString::fromUtf8("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, "
                                 "PrezzoLire, Sconto, ScoSomSost) VALUES "
                                 "('ELE', 'L1', '~ç~', '~ç~', '2026-01-01', 100, 193627, '', 'S'), "
                                 "('FEE', 'L1', '~ç~', '~ç~', '2026-01-01', 5, 9681, '', 'S')"));
    }
};
