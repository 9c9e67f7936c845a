// The field types of the system: which table answers each code field.
#include "platform/aiuti/QorAiuti.h"
#include <QDate>
#include <QDateTime>

namespace {

// An object handed over in place of a value is read through its "text" property, so a form field
// and a plain code can be passed alike. A null object pointer drops to the last line and the
// variant comes back unchanged.
QVariant valoreCampo(const QVariant &v)
{
    if (v.canConvert<QObject *>()) {
        if (QObject *o = v.value<QObject *>())
            return o->property("text");
    }
    return v;
}

QString testo(const QVariant &v) { return valoreCampo(v).toString().trimmed(); }

// Gives an empty list for anything that is not a list, a single value included. Callers read by
// position with value(i), which past the end yields an invalid variant, hence empty text or 0
// rather than a failure.
QVariantList elementi(const QVariant &tipo)
{
    if (tipo.typeId() == QMetaType::QVariantList)
        return tipo.toList();
    if (tipo.typeId() == QMetaType::QStringList) {
        QVariantList l;
        for (const QString &s : tipo.toStringList())
            l << s;
        return l;
    }
    return {};
}

// Account kind of the argument: "1" general accounts, "2" suppliers, "3" customers, empty none.
// Accepts the number, its negative form (-4 none) and the letters g, f, c (after an "x").
QString tipoConto(const QVariant &tipo)
{
    // Only the first letter left after the "x" decides, so "xF" and "fornitori" both give "2".
    // Numbers are tried after the letters: -3 becomes 3 and gives "3", while 0, 4 and unreadable
    // text give an empty string, which callers take as no kind.
    QString k = testo(tipo).toLower();
    if (k.startsWith(QLatin1Char('x')))
        k = k.mid(1);
    if (k.startsWith(QLatin1Char('g')))
        return QStringLiteral("1");
    if (k.startsWith(QLatin1Char('f')))
        return QStringLiteral("2");
    if (k.startsWith(QLatin1Char('c')))
        return QStringLiteral("3");
    bool ok = false;
    int n = k.toInt(&ok);
    if (!ok)
        return QString();
    if (n < 0)
        n = n == -4 ? 0 : -n;
    return n >= 1 && n <= 3 ? QString::number(n) : QString();
}

// Group, ledger and account of a code typed in either form (0102003 or 01-02-003).
void partiConto(const QString &c, QString &g, QString &m, QString &k)
{
    // The parts are cut at fixed positions: 0102003 and 01-02-003 both give 01, 02 and 003. A dash
    // anywhere selects the second layout, and a code that is too short leaves the later parts
    // empty.
    g = c.left(2);
    if (c.contains(QLatin1Char('-'))) {
        m = c.mid(3, 2);
        k = c.mid(6);
    } else {
        m = c.mid(2, 2);
        k = c.mid(4);
    }
}

// The table stands under its own name as alias, and the key and Descrizione lead the columns, with
// the extra ones after them. Callers overwrite what differs on the returned value.
QorTipoCampo semplice(const QString &tabella, const QString &chiave, QStringList extra = {})
{
    QorTipoCampo t;
    t.da = tabella;
    t.tabelle = {{tabella, tabella}};
    t.chiave = chiave;
    t.descrizione = QStringLiteral("Descrizione");
    t.colonne = QStringList{chiave, QStringLiteral("Descrizione")} + extra;
    return t;
}

} // namespace

// The condition functions return SQL with ? placeholders and their values in a separate list. The
// two are matched by position, so a placeholder added to the text needs its value at the same
// place in the list.
void QorAiutiRegistraTipiSistema(QorAiuti &a)
{
    // Compared with the level columns when a price-list request leaves a level empty. The lambda
    // below captures it by value because it is stored in the type and can run after this function
    // has returned.
    const QString marcatore = QStringLiteral("~ç~");

    QorTipoCampo art = semplice(QStringLiteral("Articoli"), QStringLiteral("Articolo"), {QStringLiteral("BarCode")});
    art.colonneRitorno = {QStringLiteral("BarCode"), QStringLiteral("Sconto")};
    art.colonnaImmagine = QStringLiteral("Articolo");
    art.keyProgramma = QStringLiteral("Articoli");
    a.RegistraTipo(QStringLiteral("Articolo"), art);

    // Decoded by code (kind 0) or by barcode (kind 1).
    QorTipoCampo artCod = art;
    // Any kind but 1 searches by Articolo, a missing or non-numeric one included, since toInt then
    // gives 0.
    artCod.chiaveTipo = [](const QVariant &tipo) {
        return valoreCampo(tipo).toInt() == 1 ? QStringLiteral("BarCode") : QStringLiteral("Articolo");
    };
    a.RegistraTipo(QStringLiteral("ArticoloCod"), artCod);

    // Price-list rows of the article in the code field: the period in force on the date for
    // each list. Kind: level 1, level 2, (unused), date "dd/mm/yyyy".
    QorTipoCampo lis;
    // The left join keeps prices whose list has no row in Listini; their list description is then
    // null.
    lis.da = QStringLiteral("ArtListini LEFT JOIN Listini Listino ON ArtListini.Listino = Listino.Listino");
    lis.tabelle = {{QStringLiteral("ArtListini"), QStringLiteral("ArtListini")},
                   {QStringLiteral("Listino"), QStringLiteral("Listini")}};
    lis.chiave = QStringLiteral("ArtListini.Articolo");
    lis.descrizione = QStringLiteral("Listino.Descrizione");
    lis.colonne = {QStringLiteral("ArtListini.Listino"), QStringLiteral("Listino.Descrizione"),
                   QStringLiteral("ArtListini.Prezzo"), QStringLiteral("ArtListini.PrezzoLire"),
                   QStringLiteral("ArtListini.DataInizio")};
    lis.colonneRitorno = {QStringLiteral("ArtListini.Articolo"), QStringLiteral("Listino.Ivato"),
                          QStringLiteral("ArtListini.Sconto"), QStringLiteral("ArtListini.ScoSomSost"),
                          QStringLiteral("ArtListini.Livello1"), QStringLiteral("ArtListini.Livello2")};
    lis.ordine = QStringLiteral("ArtListini.Listino, ArtListini.Livello1, ArtListini.Livello2");
    lis.codiceFisso = true;
    lis.scriviDescrizione = false;
    // With the kind {"", "42", "", "15/03/2024"} the values bound are the marker, "42" and
    // midnight of 15 March 2024, in the order of the placeholders.
    lis.condizioneTipo = [marcatore](const QVariant &tipo) {
        const QVariantList e = elementi(tipo);
        QString l1 = testo(e.value(0)), l2 = testo(e.value(1));
        const QDate data = QDate::fromString(testo(e.value(3)), QStringLiteral("dd/MM/yyyy"));
        QorCondizione c;
        c.sql = QStringLiteral("ArtListini.Livello1 = ? AND ArtListini.Livello2 = ?");
        c.valori << (l1.isEmpty() ? marcatore : l1) << (l2.isEmpty() ? marcatore : l2);
        // The subquery is left open here, and each branch below closes the parenthesis, the first
        // after adding the date limit. It is tied to the outer row by article, list and both
        // levels, so each list gets its own latest start.
        const QString piuRecente = QStringLiteral(
            "ArtListini.DataInizio = (SELECT MAX(A2.DataInizio) FROM ArtListini A2 WHERE A2.Articolo = "
            "ArtListini.Articolo AND A2.Listino = ArtListini.Listino AND A2.Livello1 = ArtListini.Livello1 AND "
            "A2.Livello2 = ArtListini.Livello2");
        // With periods starting 1 January and 1 June, 15 March picks January's. A list whose
        // periods all start later drops out, because MAX is then null and equals nothing.
        if (data.isValid()) {
            c.sql += QStringLiteral(" AND ") + piuRecente + QStringLiteral(" AND A2.DataInizio <= ?)");
            c.valori << data.startOfDay();
        } else {
            // Without a readable date the latest start wins, even one still in the future.
            c.sql += QStringLiteral(" AND ") + piuRecente + QLatin1Char(')');
        }
        return c;
    };
    a.RegistraTipo(QStringLiteral("ArtListino"), lis);

    a.RegistraTipo(QStringLiteral("Iva"), semplice(QStringLiteral("TabIva"), QStringLiteral("Iva"), {QStringLiteral("Aliquota")}));
    a.RegistraTipo(QStringLiteral("ArtUm"), semplice(QStringLiteral("UnitaMisura"), QStringLiteral("UM")));
    a.RegistraTipo(QStringLiteral("Listino"), semplice(QStringLiteral("Listini"), QStringLiteral("Listino"), {QStringLiteral("Ivato")}));
    a.RegistraTipo(QStringLiteral("Moneta"), semplice(QStringLiteral("Monete"), QStringLiteral("Moneta")));
    a.RegistraTipo(QStringLiteral("Magazzino"), semplice(QStringLiteral("Magazzini"), QStringLiteral("Magazzino")));
    a.RegistraTipo(QStringLiteral("MagCausale"), semplice(QStringLiteral("MagCausali"), QStringLiteral("MagCausale")));
    a.RegistraTipo(QStringLiteral("Stato"), semplice(QStringLiteral("Stati"), QStringLiteral("Stato"), {QStringLiteral("Iso")}));

    // Accounts: the code joins group, ledger and account; the kind narrows to customers,
    // suppliers or general accounts.
    QorTipoCampo conto = semplice(QStringLiteral("PianoConti"), QStringLiteral("Conto"));
    // Replaces the columns set by semplice, since an account is identified by three columns
    // together. The codiceRiga function below finds its parts among the columns by these names.
    conto.colonne = {QStringLiteral("Gruppo"), QStringLiteral("Mastro"), QStringLiteral("Conto"),
                     QStringLiteral("Descrizione"), QStringLiteral("Localita"), QStringLiteral("PartIva")};
    conto.colonneRitorno = {QStringLiteral("Gruppo"), QStringLiteral("Mastro"), QStringLiteral("Conto"),
                            QStringLiteral("Tipo")};
    conto.espressioneCodice = QStringLiteral("Gruppo || Mastro || Conto");
    conto.ordine = QStringLiteral("Gruppo, Mastro, Conto");
    conto.keyProgramma = QStringLiteral("PianoConti");
    // Compares the three columns separately, so a code typed with dashes matches although the
    // joined expression above has none.
    conto.condizioneChiave = [](const QString &codice, const QVariant &) {
        QString g, m, k;
        partiConto(codice, g, m, k);
        return QorCondizione{QStringLiteral("Gruppo = ? AND Mastro = ? AND Conto = ?"), {g, m, k}};
    };
    // An empty condition leaves the accounts of every kind in.
    conto.condizioneTipo = [](const QVariant &tipo) {
        const QString k = tipoConto(tipo);
        return k.isEmpty() ? QorCondizione{} : QorCondizione{QStringLiteral("Tipo = ?"), {k}};
    };
    // Builds the same joined code as espressioneCodice, 01, 02 and 003 giving 0102003. Columns are
    // found by name without regard to case, so their order is free; one not found adds nothing to
    // the code.
    conto.codiceRiga = [](const QVariantList &riga, const QStringList &cols) {
        auto v = [&](const char *n) {
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    return riga.value(i).toString();
            return QString();
        };
        return v("Gruppo") + v("Mastro") + v("Conto");
    };
    a.RegistraTipo(QStringLiteral("Conto"), conto);

    // Level codes of an article's level group. Kind: the article (field or code) and the
    // level number 1 or 2.
    QorTipoCampo liv = semplice(QStringLiteral("Livelli"), QStringLiteral("Livello"), {QStringLiteral("LivBarCode")});
    // The kind must be a list: a bare article code gives no elements, so the article reads as
    // empty and the levels are not narrowed.
    liv.condizioneTipo = [](const QVariant &tipo) {
        const QVariantList e = elementi(tipo);
        const QString articolo = testo(e.value(0));
        if (articolo.isEmpty())
            return QorCondizione{};
        const int n = valoreCampo(e.value(1)).toInt();
        // A column name cannot be bound as a value, so it is chosen between two fixed names, and
        // any number but 2 means the first group. The article itself is bound.
        const QString gruppo = n == 2 ? QStringLiteral("Articoli.LivGruppo2") : QStringLiteral("Articoli.LivGruppo1");
        return QorCondizione{QStringLiteral("Livelli.Livello IN (SELECT LivComp.Livello FROM LivComp INNER JOIN Articoli ON "
                                            "LivComp.LivGruppo = ")
                                 + gruppo + QStringLiteral(" WHERE Articoli.Articolo = ?)"),
                             {articolo}};
    };
    a.RegistraTipo(QStringLiteral("Livello"), liv);
}
