// An appliance and its fee line read from a file are one transaction; when its COMMIT gets no
// answer the record is judged by what the database says afterwards: both lines stored, it is
// the reading's like any other; the database not answering, the reading's end names it as a
// record whose outcome is not known, never as loaded from rows that were not read again.
#include "input/LetturaDiProva.h"

#include "support/InoltroPg.h"

#include <QScopeGuard>

namespace {

class LetturaRaeeEsito : public LetturaRaee {
protected:
    // The stored lines, article and quantity, in their order.
    QStringList Salvate(GestDb &db, const QString &chiave)
    {
        QSqlQuery q = db.Interroga(chiave, QStringLiteral("SELECT Articolo, Qta FROM VenduliniDett ORDER BY RigDet"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble());
        return r;
    }
};

TEST_P(LetturaRaeeEsito, UnaConfermaSenzaRispostaSiGiudicaDaUnaRiletturaRiuscita)
{
    if (GetParam() == TestSupport::Backend::SQLite)
        GTEST_SKIP() << "a file has no connection to lose";
    const auto srv = TestSupport::pgServer();
    ASSERT_TRUE(srv.has_value());
    const struct {
        const char *nome;
        bool risponde; // the database answers again after the lost COMMIT
        QStringList fine; // the reading's end report
    } casi[] = {
        {"read back: both lines stored, the reading goes on", true, {}},
        {"no read back: the record named as not known", false,
         {QStringLiteral("Righe del file (lettore.txt) di cui non si sa se sono state caricate (il database non ha "
                         "risposto): controllare le righe dello vendulino\r\nriga 2: ELE;2")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        InoltroPg inoltro(srv->host, srv->port);
        if (!inoltro.Avviato())
            GTEST_SKIP() << inoltro.Errore().toStdString();
        const QString chiave = ApriDittaTramite(*goDbase, inoltro.Connetti(srv->user));
        const QString nomePrima = gsNomeDb;
        gsNomeDb = chiave;
        QPointer<frmVendulDett> w;
        const auto ripristino = qScopeGuard([&] {
            delete w.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            gsNomeDb = nomePrima;
            goDbase->ChiudiDatabase(chiave);
        });
        FileLettore(QStringLiteral("lettore.txt"), "A1;1\r\nELE;2\r\n");
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=N\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                                 "QtaInizio=2\nCodArtSeqRic=C"));
        w = Finestra();
        ASSERT_FALSE(w.isNull());
        w->osListBase = w->osListino;
        w->osListBaseIvato = w->osPrzIvato;
        // The appliance's COMMIT (the first after its link to the fee line) goes in unanswered.
        inoltro.TagliaAl(QStringLiteral("^COMMIT"), 1, QStringLiteral("UPDATE vendulinidett SET riglivraee"));
        inoltro.Rifiuta(!c.risponde);
        QStringList testi;
        Modali::InSequenza({Ok(), Ok(), Ok()}, &testi);
        w->ButtonComando(QStringLiteral("LetturaDaFile"));
        Prosegui(w);
        Modali::Dimentica();
        inoltro.Rifiuta(false);
        EXPECT_TRUE(inoltro.Tagliato());
        EXPECT_FALSE(w->mbLetturaFile);
        EXPECT_EQ(testi.filter(QStringLiteral("Righe del file")), c.fine) << testi.join(u'\n').toStdString();
        // The COMMIT went in: both lines are stored, whatever the window could tell.
        GestDb altro;
        const QString k = ApriDittaAncora(altro);
        EXPECT_TRUE(Salvate(altro, k).contains(QStringLiteral("ELE|2"))) << Salvate(altro, k).join(u',').toStdString();
        EXPECT_TRUE(Salvate(altro, k).contains(QStringLiteral("FEE|2"))) << Salvate(altro, k).join(u',').toStdString();
        if (c.risponde)
            EXPECT_EQ(Salvate(altro, k),
                      (QStringList{QStringLiteral("A1|1"), QStringLiteral("ELE|2"), QStringLiteral("FEE|2")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaRaeeEsito, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
