#include "support/FinestreStampaProva.h"

#include "common/Globali.h"
#include "platform/errori/ErroreRT.h"
#include "platform/stampa/Stampa.h"
#include "startup/mainVendulini.h"

void Diario::Osserva()
{
    if (lavoro)
        stati.append({giStaAtt, lavoro->property("obStaAtt").toBool()});
}

void Diario::Guasto(const char *dove) const
{
    if (guasto == QLatin1String(dove))
        throw ErroreRT(1001, QStringLiteral("guasto in ") + QLatin1String(dove));
}

void AnteprimaDiProva::Continua()
{
    // Counted and observed before Guasto can throw, so the diary keeps this wait even when it
    // fails.
    ++mD.continua;
    mD.Osserva();
    mD.Guasto("continua");
    if (mD.allaAttesa)
        mD.allaAttesa();
    // Looked at after allaAttesa, so that callback can still choose "esci" for this same wait.
    if (mD.azioneAnteprima == u"esci" && mStampa)
        mStampa->Interrompi(2);
}

InCorsoDiProva::InCorsoDiProva(Diario &d) : mD(d)
{
    lblStamp = new QLabel(this);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    LblPrePag = new QLabel(QStringLiteral("In stampa la pagina:"), this);
    LblPrePag->setObjectName(QStringLiteral("LblPrePag"));
    LblPrePag->setVisible(false);
    LblPag = new QLabel(this);
    LblPag->setObjectName(QStringLiteral("LblPag"));
    LblPag->setVisible(false);
}

void InCorsoDiProva::ogStampaSet(Stampa *s)
{
    mD.Guasto("incorso");
    mStampa = s;
    mD.titoloInCorso = windowTitle();
    mD.etichettaInCorso = lblStamp->text();
    mD.pagInCorso = LblPag->text();
    // isHidden tells whether the label itself was hidden, so the answer holds even while the
    // window has not been shown yet.
    mD.pagVisibile = !LblPag->isHidden() && !LblPrePag->isHidden();
}

void InCorsoDiProva::PaginaSet(int pagina)
{
    mD.pagineInCorso.append(pagina);
    mD.Osserva();
    mD.Guasto("pagina");
    // Once the job is interrupted, a further page does not interrupt it again.
    if (mD.azioneInCorso == u"ferma" && mStampa && !mStampa->Interrotta())
        mStampa->Interrompi(1);
}

void RegistraFinestreProva(Diario &diario, QList<QPointer<QWidget>> &finestre)
{
    mainVendulini::RegistraAnteprima([&diario, &finestre]() -> InterfacciaAnteprima * {
        diario.Guasto("creatore");
        auto *w = new AnteprimaDiProva(diario);
        finestre << w;
        return w;
    });
    mainVendulini::RegistraInCorso([&diario, &finestre]() -> InterfacciaInCorso * {
        auto *w = new InCorsoDiProva(diario);
        finestre << w;
        return w;
    });
    mainVendulini::RegistraParametriVista([&finestre]() -> QWidget * {
        auto *w = new QWidget;
        finestre << w;
        return w;
    });
}

void DimenticaFinestreProva()
{
    mainVendulini::RegistraAnteprima({});
    mainVendulini::RegistraInCorso({});
    mainVendulini::RegistraParametriVista({});
}
