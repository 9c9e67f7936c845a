// The e-mail data of the receipt's print.
#include "print/job/StVendul.h"

#include "common/frmMsgCom.h"
#include "platform/dati/RecDat.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/QorendaUtilStampe.h"

QString StVendul::IndirizzoCliente()
{
    // The account's own choice, unless the window's holds for every customer.
    int scelta = oiQualeEmail;
    if (oiEmailTuttiSost != 1) {
        const int propria = FunzGen::AIntero(CampoCliente(QStringLiteral("PianoConti.EmailDdt")));
        if (propria != 0)
            scelta = propria;
    }
    // Only the account's four address columns; any other choice is the main address.
    const QString colonna = scelta >= 2 && scelta <= 4 ? QStringLiteral("EMail") + QString::number(scelta)
                                                        : QStringLiteral("EMail");
    QString indirizzo = CampoCliente(QStringLiteral("PianoConti.") + colonna);
    if (FunzGen::Vuoto(indirizzo))
        indirizzo = CampoCliente(QStringLiteral("PianoConti.EMail"));
    if (FunzGen::Vuoto(indirizzo))
        indirizzo = CampoCliente(QStringLiteral("PianoConti.EMail2"));
    return indirizzo;
}

void StVendul::PrepDatiEmail()
{
    OpzSta *opz = mgStampa ? mgStampa->Opzioni() : nullptr;
    if (!opz)
        return;
    // No earlier receipt's recipient, nor the general one, may survive into this print: until
    // this receipt's own is in place, there is none.
    opz->ScriviOpz(QStringLiteral("EmailTo"), 12, QString());
    try {
        if (!obEmailInvia) {
            SospendiEmail();
            return;
        }
        QorendaUtilStampe::InviaEmail(QString());
        msDesCliente = CampoCliente(QStringLiteral("PianoConti.Descrizione"));

        const QString temporaneo = opz->LeggiOpz(QStringLiteral("EmailToTemp")).toString();
        const QString destinatario = FunzGen::Vuoto(temporaneo) ? IndirizzoCliente() : temporaneo;

        const QString oggetto = EmailSostPar(osEmailOggettoBase);
        const QString testo = EmailSostPar(osEmailTestoBase);
        const QString nome = FunzGen::Sostituisci(
            QVariantList{1, QorendaUtilStampe::LeggiParEmail(QStringLiteral("kStaParEmailToName")).toString(),
                         QStringLiteral("§Cliente§"), msDesCliente, 1});
        opz->ScriviOpz(QStringLiteral("EmailTo"), 12, destinatario);
        opz->ScriviOpz(QStringLiteral("EmailOggetto"), 12, oggetto);
        opz->ScriviOpz(QStringLiteral("EmailTesto"), 12, testo);
        opz->ScriviOpz(QStringLiteral("EmailToName"), 12, nome);
        opz->ScriviOpz(QStringLiteral("EmailLogTestoOgg"), 12,
                       QStringLiteral("Vendulino del ") + otDataRif.toString(QStringLiteral("dd/MM/yyyy")));
        opz->ScriviOpz(QStringLiteral("EmailLogTestoName"), 12, msDesCliente);
        // What the cashier reads when the receipt has nobody to go to.
        const QString chi = FunzGen::Vuoto(msDesCliente)
                                ? QStringLiteral("Il cliente del vendulino non ha un indirizzo email")
                                : QStringLiteral("Il cliente %1 non ha un indirizzo email").arg(msDesCliente.trimmed());
        opz->ScriviOpz(QStringLiteral("EmailSenzaIndirizzo"), 12,
                       chi + QStringLiteral(": il vendulino non è stato inviato.\n"
                                            "Indicare l'indirizzo nella scheda del cliente, oppure scriverlo in "
                                            "\"Indir. temporaneo\" (Seleziona Destinazione Stampa, Par ini Pdf/Email) "
                                            "prima di stampare."));
    } catch (const std::exception &) {
        // Half the receipt's data would send it to the wrong person or with the general texts:
        // this print sends nothing; the PDF is made all the same.
        opz->ScriviOpz(QStringLiteral("EmailTo"), 12, QString());
        SospendiEmail();
        frmMsgCom::MsgErrfrm();
    }
}

void StVendul::SospendiEmail()
{
    OpzSta *opz = mgStampa ? mgStampa->Opzioni() : nullptr;
    if (!opz || !opz->OpzAttiva(QStringLiteral("EmailInvia")))
        return;
    opz->ScriviOpz(QStringLiteral("EmailInvia"), 12, false);
    mbEmailSospesa = true;
}

void StVendul::RiprendiEmail()
{
    if (!mbEmailSospesa)
        return;
    mbEmailSospesa = false;
    if (ogOpzSta)
        ogOpzSta->ScriviOpz(QStringLiteral("EmailInvia"), 12, true);
}

QString StVendul::EmailSostPar(const QString &psTesto)
{
    // 1. The fixed placeholders.
    const auto cliente = [this](const char *colonna) {
        return CampoCliente(QStringLiteral("PianoConti.") + QLatin1String(colonna));
    };
    QString testo = psTesto;
    const std::pair<const char *, std::function<QString()>> fissi[] = {
        {"§Cliente§", [&] { return cliente("Descrizione"); }},
        {"§PIva§", [&] { return cliente("PartIva"); }},
        {"§CodFisc§", [&] { return cliente("CodFisc"); }},
        {"§PersRif§", [&] { return cliente("PersRiferimento"); }},
        {"§DataDoc§", [this] { return otDataRif.toString(QStringLiteral("dd/MM/yyyy")); }},
    };
    for (const auto &[segnaposto, valore] : fissi) {
        const QString s = QString::fromUtf8(segnaposto);
        if (testo.contains(s, Qt::CaseInsensitive))
            testo = FunzGen::Sostituisci(QVariantList{1, testo, s, valore(), 1});
    }

    // 2. Every other name between two "§": a column of the customer ("D.") or of the lines,
    // read where the recordset stands; the search goes on after the value put in, which is never
    // searched again.
    return SostituisciCampi(testo, [this](const QString &nome) {
        if (nome.startsWith(QStringLiteral("D."), Qt::CaseInsensitive))
            return CampoCliente(nome.mid(2));
        return mgRecDat->LeggiCampo(msRsDett, nome).toString();
    });
}

QString StVendul::SostituisciCampi(const QString &psTesto, const std::function<QString(const QString &)> &valore)
{
    QString testo = psTesto;
    qsizetype da = 0;
    for (;;) {
        const qsizetype inizio = testo.indexOf(u'§', da);
        if (inizio < 0)
            break;
        const qsizetype fine = testo.indexOf(u'§', inizio + 1);
        if (fine < 0)
            break;
        const QString v = valore(testo.mid(inizio + 1, fine - inizio - 1));
        testo.replace(inizio, fine - inizio + 1, v);
        da = inizio + v.size();
    }
    return testo;
}
